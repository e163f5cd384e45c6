/*
 * Tests reading and writing of INI content held in strings, with no files involved. Two tables
 * drive most of it: each read case goes through both iniRead and IniValues, which must agree, and
 * each write case compares the whole text that iniWrite returns. A last test writes a key and
 * reads the others back to see that they kept their values.
 */
#include "files/ini_text.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// The file is a std::string because one case contains a null byte. For the value, nullopt means
// that the key was not found, and an empty string that it was found with nothing after the equals
// sign.
struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    std::optional<std::string> value;
};

// GoogleTest finds this by the argument's type and uses it to print a parameter. Without it a
// failure would dump the fields, in one case over a megabyte of text.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheValue) {
    const auto& c = GetParam();
    EXPECT_EQ(iniRead(c.file, c.section, c.key), c.value);
    EXPECT_EQ(IniValues(c.file).find(c.section, c.key), c.value) << "in one pass";
}

// A section name that occurs twice counts once: a key in the second [prefs] is not found even if
// the first lacks it. Quotes go only as a matching pair around the whole value, so a lone
// quotation mark, being no pair, stays. The binary line needs its length of 18: 8 bytes of header,
// 4 of noise with its line feed and 6 of entry; otherwise the text would end at the null.
const ReadCase kReadCases[] = {
    {"plain", "[prefs]\nint=60000\n", "prefs", "int", "60000"},
    {"blanks_dropped", "[prefs]\n  int  =   60000   \n", "prefs", "int", "60000"},
    {"section_case", "[PREFS]\nint=1\n", "prefs", "int", "1"},
    {"key_case", "[prefs]\nINT=1\n", "prefs", "int", "1"},
    {"blanks_in_header", "[ prefs ]\nint=1\n", "prefs", "int", "1"},
    {"crlf", "[prefs]\r\nint=1\r\n", "prefs", "int", "1"},
    {"cr_only", "[prefs]\rint=1\r", "prefs", "int", "1"},
    {"no_final_break", "[prefs]\nint=1", "prefs", "int", "1"},
    {"first_key_wins", "[prefs]\nint=1\nint=2\n", "prefs", "int", "1"},
    {"first_section_wins", "[prefs]\nx=1\n[prefs]\nint=2\n", "prefs", "int", std::nullopt},
    {"key_in_other_section", "[access]\nint=1\n[prefs]\n", "prefs", "int", std::nullopt},
    {"missing_section", "[access]\nuser=a\n", "prefs", "int", std::nullopt},
    {"key_before_sections", "int=1\n[prefs]\n", "prefs", "int", std::nullopt},
    {"empty_value", "[prefs]\nint=\n", "prefs", "int", ""},
    {"value_with_equals", "[access]\npwd=a=b\n", "access", "pwd", "a=b"},
    {"comment_is_no_key", "[prefs]\n;int=1\nint=2\n", "prefs", "int", "2"},
    {"empty_file", "", "prefs", "int", std::nullopt},
    {"double_quotes_dropped", "[access]\nuser=\"a b\"\n", "access", "user", "a b"},
    {"single_quotes_dropped", "[access]\nuser='a b'\n", "access", "user", "a b"},
    {"quotes_inside_kept", "[access]\nuser=a \"b\" c\n", "access", "user", "a \"b\" c"},
    {"unmatched_quotes_kept", "[access]\nuser=\"a b'\n", "access", "user", "\"a b'"},
    {"lone_quote_kept", "[access]\nuser=\"\n", "access", "user", "\""},
    {"empty_quotes", "[access]\nuser=\"\"\n", "access", "user", ""},
    {"byte_order_mark_skipped", "\xEF\xBB\xBF[prefs]\nint=7\n", "prefs", "int", "7"},
    {"binary_line", std::string("[prefs]\n\0\xff\xfe\nint=5\n", 18), "prefs", "int", "5"},
    {"long_value_cut", "[save]\nauto=" + std::string(5000, 'a') + "\n", "save", "auto",
     std::string(kIniValueLimit, 'a')},
    {"megabyte_line_before", "[x]\n" + std::string(1 << 20, 'y') + "\n[prefs]\nint=3\n", "prefs",
     "int", "3"},
};

// The case name becomes the end of the test's name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, IniRead, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Before and after are complete files, so a change anywhere else in the text fails the case.
struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class IniWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyTheKeysLine) {
    const auto& c = GetParam();
    EXPECT_EQ(iniWrite(c.before, c.section, c.key, c.value), c.after);
}

// A replaced line is written anew with the key as the caller spells it, so INT=1 becomes int=2 and
// blanks around the equals sign go, while the header keeps its spelling. A new key goes after the
// section's last entry, ahead of the blank line that follows. A missing final line break is added
// first, or the new line would run into the old one. Line breaks inside a value are dropped, so it
// cannot grow into further lines.
const WriteCase kWriteCases[] = {
    {"new_file", "", "prefs", "int", "1800000", "[prefs]\nint=1800000\n"},
    {"replace_in_place", "; mine\n[prefs]\n\nint = 5 \nopens=0\n", "prefs", "int", "0",
     "; mine\n[prefs]\n\nint=0\nopens=0\n"},
    {"replace_first_only", "[prefs]\nint=1\nint=2\n", "prefs", "int", "3",
     "[prefs]\nint=3\nint=2\n"},
    {"case_insensitive_match", "[PREFS]\nINT=1\n", "prefs", "int", "2", "[PREFS]\nint=2\n"},
    {"add_key_after_last_entry", "[prefs]\nint=1\n\n[save]\nauto=x\n", "prefs", "opens", "0",
     "[prefs]\nint=1\nopens=0\n\n[save]\nauto=x\n"},
    {"add_key_to_last_section_without_break", "[prefs]\nint=1", "prefs", "opens", "0",
     "[prefs]\nint=1\nopens=0\n"},
    {"add_section_at_end", "[access]\nuser=a\n", "prefs", "int", "0",
     "[access]\nuser=a\n[prefs]\nint=0\n"},
    {"add_section_after_missing_break", "[access]\nuser=a", "prefs", "int", "0",
     "[access]\nuser=a\n[prefs]\nint=0\n"},
    {"crlf_kept", "[prefs]\r\nint=1\r\n", "prefs", "opens", "0", "[prefs]\r\nint=1\r\nopens=0\r\n"},
    {"crlf_kept_new_section", "[a]\r\nb=1\r\n", "prefs", "int", "0",
     "[a]\r\nb=1\r\n[prefs]\r\nint=0\r\n"},
    {"byte_order_mark_kept", "\xEF\xBB\xBF[prefs]\nint=1\n", "prefs", "int", "2",
     "\xEF\xBB\xBF[prefs]\nint=2\n"},
    {"byte_order_mark_alone", "\xEF\xBB\xBF", "prefs", "int", "2", "\xEF\xBB\xBF[prefs]\nint=2\n"},
    {"empty_value_kept_as_key", "[save]\nauto=x\n", "save", "auto", "", "[save]\nauto=\n"},
    {"line_break_cannot_inject_a_key", "[save]\nauto=x\n", "save", "auto", "a\n[prefs]\r\nint=5",
     "[save]\nauto=a[prefs]int=5\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, IniWrite, testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain test beside the table: its suite is IniWrite, while the table's cases run under
// Table/IniWrite, so a filter of IniWrite.* picks this one alone.
TEST(IniWrite, LeavesEveryOtherValueAlone) {
    // The second [prefs] holds another int, so a write that mixed up the two sections would be
    // noticed.
    const std::string file = "[access]\nschool=0x10\nuser=anna\n[prefs]\nint=60000\nF5=257\n"
                             "[prefs]\nint=9\n[save]\nauto=/tmp/p.html\n";
    const std::string written = iniWrite(file, "prefs", "theme", "2");
    // The expected values are read from the text before the write, so this compares the two
    // readings and holds no list of its own to keep up to date.
    for (auto [section, key] : {std::pair{"access", "school"},
                                {"access", "user"},
                                {"prefs", "int"},
                                {"prefs", "F5"},
                                {"save", "auto"}})
        EXPECT_EQ(iniRead(written, section, key), iniRead(file, section, key)) << key;
    // Reading stops at the first [prefs], so finding the key also shows that it was not added to
    // the second.
    EXPECT_EQ(iniRead(written, "prefs", "theme"), "2");
}

} // namespace
} // namespace mirvel
