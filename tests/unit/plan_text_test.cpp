/*
 * Checks the byte work done on a fetched page before it is parsed. toPlanDocument rewrites a page
 * in place, either to the section from the begin marker up to the end marker, wrapped in a bare
 * HTML frame, or to a fixed empty plan page. joinLinesCrLf brings all kinds of line breaks to CR
 * LF, and pageHead limits the search for a declared charset to what precedes the plan. Tables of
 * cases drive the first two, with inputs long enough to cross the 16-byte blocks in which they are
 * read.
 */
#include "service/plan_text.h"
#include "text/encoding.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// Short names for the case table below; they must be defined before it, as its strings are built
// from them at start-up.
const std::string B(kBeginMarker);
const std::string E(kEndMarker);

struct CutCase {
    const char* name;
    std::string page;
    std::string document;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class PlanDocument : public testing::TestWithParam<CutCase> {};

TEST_P(PlanDocument, IsTheWrappedSectionOrTheEmptyPlanPage) {
    std::string page = GetParam().page;
    toPlanDocument(page);
    EXPECT_EQ(page, GetParam().document);
}

const std::string kEmpty(kEmptyPlanPage);

// The first begin marker opens the section and stays in the result; the first end marker closes it
// and is dropped. If that end marker comes before the begin, the page counts as empty even when
// another end follows. Markers are matched with their case. In the long case the begin marker
// covers bytes 13 to 40 and so crosses two block borders, at 16 and 32, and a stray <!x stands
// right before the end marker.
const CutCase kCutCases[] = {
    {"section_between_markers", "head" + B + "X" + E + "tail",
     "<html><body>" + B + "X</body></html>"},
    {"second_begin_stays_inside", B + "a" + B + "b" + E,
     "<html><body>" + B + "a" + B + "b</body></html>"},
    {"first_end_counts", B + "a" + E + "b" + E, "<html><body>" + B + "a</body></html>"},
    {"begin_at_start", B + "x" + E, "<html><body>" + B + "x</body></html>"},
    {"markers_touching", B + E, "<html><body>" + B + "</body></html>"},
    {"end_before_begin", E + "x" + B, kEmpty},
    {"end_before_and_after_begin", E + B + "x" + E, kEmpty},
    {"begin_alone", "x" + B + "y", kEmpty},
    {"end_alone", "x" + E + "y", kEmpty},
    {"no_markers", "<html>nothing</html>", kEmpty},
    {"begin_in_other_case", "<!-- Supplierungen begin -->x" + E, kEmpty},
    {"empty_page", "", kEmpty},
    {"status_text", "Status:404", kEmpty},
    // Longer than the sixteen bytes taken at a time, with other comments
    // inside the section.
    {"long_section_with_comments",
     std::string(13, 'h') + B + "<!-- a --><tr>" + std::string(40, 'r') + "<!x" + E + "<!-- t -->",
     "<html><body>" + B + "<!-- a --><tr>" + std::string(40, 'r') + "<!x</body></html>"},
    {"zero_bytes_kept", B + std::string("a\0b", 3) + E,
     "<html><body>" + B + std::string("a\0b", 3) + "</body></html>"},
};

INSTANTIATE_TEST_SUITE_P(Table, PlanDocument, testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlanDocument, EmptyPlanPageIsExactly147Characters) {
    // Pins the constants: the cutting cases build their expected texts from them and would not
    // notice a changed marker.
    EXPECT_EQ(kEmptyPlanPage.size(), 147u);
    EXPECT_EQ(kBeginMarker.size(), 28u);
    EXPECT_EQ(kEndMarker.size(), 27u);
}

struct JoinCase {
    const char* name;
    std::string text;
    std::string joined;
};

void PrintTo(const JoinCase& c, std::ostream* os) {
    *os << c.name;
}

class JoinLines : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinLines, EndsEveryLineWithCrLf) {
    // Filled beforehand to show that the result replaces the old content and is not appended to
    // it.
    std::string out = "left over from the last refresh";
    joinLinesCrLf(GetParam().text, out);
    EXPECT_EQ(out, GetParam().joined);
}

std::string repeated(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// CR LF counts as one break, a CR or LF alone as one each, so LF CR gives an empty line between a
// and b. A last line without a break gets one, but an empty text has no line and stays empty. In
// the case across blocks, 15 letters put the CR at byte 15 and the LF at byte 16, the first of the
// next block.
const JoinCase kJoinCases[] = {
    {"empty", "", ""},
    {"one_line", "a", "a\r\n"},
    {"lf", "a\nb\n", "a\r\nb\r\n"},
    {"lf_without_last", "a\nb", "a\r\nb\r\n"},
    {"crlf_kept", "a\r\nb\r\n", "a\r\nb\r\n"},
    {"lone_cr", "a\rb", "a\r\nb\r\n"},
    {"lf_cr_is_two_breaks", "a\n\rb", "a\r\n\r\nb\r\n"},
    {"empty_lines", "\n\n", "\r\n\r\n"},
    {"mixed", "a\r\n\nb\rc", "a\r\n\r\nb\r\nc\r\n"},
    // Lines longer than the sixteen bytes taken at a time, and a CR LF split
    // between two of them.
    {"long_lines", std::string(40, 'x') + "\n" + std::string(17, 'y'),
     std::string(40, 'x') + "\r\n" + std::string(17, 'y') + "\r\n"},
    {"crlf_across_blocks", std::string(15, 'x') + "\r\n" + std::string(30, 'y') + "\r",
     std::string(15, 'x') + "\r\n" + std::string(30, 'y') + "\r\n"},
    {"many_breaks_in_a_block", repeated("\n", 20) + "z", repeated("\r\n", 20) + "z\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, JoinLines, testing::ValuesIn(kJoinCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageHead, AMetaInsideThePlanDeclaresNothing) {
    // The marker must end the head: the same meta tag counts before it and is ignored behind it.
    const std::string page = "<body><!-- Supplierungen Begin --><meta charset=utf-8>";
    EXPECT_EQ(declaredCharset("", pageHead(page)), Charset::Undeclared);
    EXPECT_EQ(declaredCharset("", pageHead("<meta charset=utf-8><!-- Supplierungen Begin -->")),
              Charset::Utf8);
}

} // namespace
} // namespace mirvel
