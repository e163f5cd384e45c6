/*
 * Checks three steps that follow one another when a plan is refreshed: comparing the old and the
 * new rows, wording the difference as a notice, and marking rows in the page's HTML. The
 * comparison tests build both plans in memory with plan() and turn the resulting rows back into
 * cell texts with cellsOf(), so a failure prints readable cells. The notice tests fill a
 * PlanChanges by hand, which keeps the wording independent of the comparison. The marking tests
 * read real markup first, because markRowsForView takes the tag positions that readPlanRows found.
 */
#include "plan/plan_changes.h"
#include "plan/row_marks.h"
#include "reading/plan_rows.h"
#include "service/plan_text.h"
#include "support/plans.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using Cells = std::vector<std::vector<std::string>>;

// The default columns name a date and a period, the two values by which the comparison recognises
// a row whose other cells changed. A test that passes other columns must keep both findable by
// name if it expects changed rows.
PlanRows plan(const Cells& rows, std::vector<std::string> columns = {"Datum", "Std.", "Fach"}) {
    PlanRows out;
    out.columns = std::move(columns);
    for (const auto& cells : rows)
        out.rows.push_back(test::rowOf(cells));
    return out;
}

Cells cellsOf(const std::vector<PlanRow>& rows) {
    return test::textsOf(rows);
}

TEST(PlanChanges, NoneBetweenEqualPlans) {
    // The doubled Monday row matters: each copy has to be matched with a copy on the other side,
    // or a plan would differ from itself.
    const PlanRows p = plan({{"Mo", "1", "M"}, {"Mo", "1", "M"}, {"Di", "2", "E"}});
    EXPECT_TRUE(comparePlans(p, p).empty());
}

TEST(PlanChanges, RowsOrderDoesNotCount) {
    EXPECT_TRUE(comparePlans(plan({{"Mo", "1", "M"}, {"Di", "2", "E"}}),
                             plan({{"Di", "2", "E"}, {"Mo", "1", "M"}}))
                    .empty());
}

TEST(PlanChanges, AddedGoneAndChanged) {
    // Monday is equal on both sides and drops out. Tuesday keeps its date and period but gets
    // another subject, so the new row lands in changed and the old one in replaced. Wednesday has
    // no partner after and Thursday none before.
    const PlanRows before = plan({{"Mo", "1", "M"}, {"Di", "2", "E"}, {"Mi", "3", "D"}});
    const PlanRows after = plan({{"Mo", "1", "M"}, {"Di", "2", "Physik"}, {"Do", "4", "G"}});
    const PlanChanges c = comparePlans(before, after);
    EXPECT_EQ(cellsOf(c.added), (Cells{{"Do", "4", "G"}}));
    EXPECT_EQ(cellsOf(c.changed), (Cells{{"Di", "2", "Physik"}}));
    EXPECT_EQ(cellsOf(c.replaced), (Cells{{"Di", "2", "E"}}));
    EXPECT_EQ(cellsOf(c.gone), (Cells{{"Mi", "3", "D"}}));
}

TEST(PlanChanges, ARowTwiceCountsTwice) {
    // Equal rows are matched one to one. The old row uses up one of the two new ones, and the
    // second, though it has the same date and period, finds no old row left to replace and counts
    // as added.
    const PlanChanges c =
        comparePlans(plan({{"Mo", "1", "M"}}), plan({{"Mo", "1", "M"}, {"Mo", "1", "M"}}));
    EXPECT_EQ(cellsOf(c.changed), (Cells{})) << "the old row is still there, nothing replaced";
    EXPECT_EQ(cellsOf(c.added), (Cells{{"Mo", "1", "M"}}));
}

TEST(PlanChanges, DateAndPeriodFoundByTheirNames) {
    const std::vector<std::string> columns = {"Fach", "Stunde", "Lehrer", "Datum:"};
    // Positions count from 0, and the colon after "Datum" does not hide the name.
    const KeyColumns key = keyColumnsOf(columns);
    EXPECT_EQ(key.date, 3u);
    EXPECT_EQ(key.period, 1u);
    // Same date and period in those columns: a change, not a new row.
    const PlanChanges c = comparePlans(plan({{"M", "1", "Huber", "Mo"}}, columns),
                                       plan({{"E", "1", "Gruber", "Mo"}}, columns));
    EXPECT_EQ(c.changed.size(), 1u);
    EXPECT_TRUE(c.added.empty());
    EXPECT_TRUE(c.gone.empty());
}

TEST(PlanChanges, AllGoneWhenThePlanEmpties) {
    const PlanChanges c =
        comparePlans(plan({{"Mo", "1", "M"}, {"Di", "2", "E"}}), readPlanRows(kEmptyPlanPage));
    EXPECT_EQ(cellsOf(c.gone), (Cells{{"Mo", "1", "M"}, {"Di", "2", "E"}}));
}

// There is no field for replaced rows, since the notice shows a changed row in its new wording.
// The name becomes part of the test's name, so it may hold letters, digits and underscores only.
struct NoticeCase {
    const char* name;
    Cells added, changed, gone;
    std::string text;
};

void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangeNotice : public testing::TestWithParam<NoticeCase> {};

TEST_P(ChangeNotice, NamesTheRows) {
    PlanChanges c;
    for (const auto& cells : GetParam().added)
        c.added.push_back(test::rowOf(cells));
    for (const auto& cells : GetParam().changed)
        c.changed.push_back(test::rowOf(cells));
    for (const auto& cells : GetParam().gone)
        c.gone.push_back(test::rowOf(cells));
    EXPECT_EQ(changeNoticeText(c), GetParam().text);
}

// Empty cells and cells of a lone dash are left out, while "3-4" stays. At most three rows are
// named, counted over all kinds together: four new and one gone make five, three are written out
// and the last line says "und 2 weitere".
const NoticeCase kNoticeCases[] = {
    {"one_new_row",
     {{"Di, 15.12.", "3-4", "Physik", "Bauer", "Moser", "Physiksaal", ""}},
     {},
     {},
     "Neu: Di, 15.12., 3-4, Physik, Bauer, Moser, Physiksaal"},
    {"dashes_say_nothing",
     {},
     {},
     {{"Mo, 14.12.", "5", "Englisch", "—", "-", "entfällt"}},
     "Entfällt nicht mehr: Mo, 14.12., 5, Englisch, entfällt"},
    {"each_kind_in_order",
     {{"a"}},
     {{"b"}},
     {{"c"}},
     "Neu: a\nGeändert: b\nEntfällt nicht mehr: c"},
    {"three_then_how_many_more",
     {{"1"}, {"2"}, {"3"}, {"4"}},
     {},
     {{"5"}},
     "Neu: 1\nNeu: 2\nNeu: 3\nund 2 weitere"},
};

INSTANTIATE_TEST_SUITE_P(Texts, ChangeNotice, testing::ValuesIn(kNoticeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarkRowsForView, MarksTheRowsAndStylesThemAtTheStartOfTheBody) {
    std::string document = "x" + std::string(kBeginMarker) +
                           "<table><tr style=\"a\"><td>1</td></tr><tr><td>2</td></tr></table>" +
                           std::string(kEndMarker);
    // The cut changes the string in place, so it has to come before reading: tagEnd is a position
    // in exactly the document that is handed on to markRowsForView.
    toPlanDocument(document);
    const PlanRows rows = readPlanRows(document);
    const std::string marked = markRowsForView(document, {rows.rows[1].tagEnd});
    EXPECT_NE(marked.find("<tr style=\"a\"><td>1"), std::string::npos) << marked;
    EXPECT_NE(marked.find("<tr data-mirvel-new><td>2"), std::string::npos) << marked;
    const std::size_t style = marked.find("<style>");
    EXPECT_EQ(style, std::string("<html><body>").size());
    const PlanRows again = readPlanRows(marked);
    ASSERT_EQ(again.rows.size(), 2u) << "the style adds no row";
}

TEST(MarkRowsForView, WithoutRowsKeepsTheBytes) {
    // The literal is split because a hex escape takes every hex digit that follows, and the "e"
    // would become part of \x9f.
    const std::string document = "<html><body><p>Gr\xc3\xbc\xc3\x9f"
                                 "e</p></body></html>";
    EXPECT_EQ(markRowsForView(document, {}), document);
}

TEST(MarkRowsForView, AWesternDocumentComesBackInUtf8) {
    // A lone FC byte is "ü" in the Western single-byte encodings and invalid in UTF-8. The output
    // holds C3 BC instead, one byte more, and the mark must still land inside the row's tag.
    const std::string document =
        std::string(kBeginMarker) + "<table><tr><td>\xfc</td><td>1</td></tr></table>";
    const PlanRows rows = readPlanRows(document);
    const std::string marked = markRowsForView(document, {rows.rows[0].tagEnd});
    EXPECT_NE(marked.find("<tr data-mirvel-new><td>\xc3\xbc</td>"), std::string::npos) << marked;
}

} // namespace
} // namespace mirvel
