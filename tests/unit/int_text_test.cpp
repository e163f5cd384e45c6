/*
 * Table test for parseIntText, which gives a 32-bit integer for a text that is a number from start
 * to end, and nullopt for anything else.
 */
#include "text/int_text.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

struct Case {
    const char* name;
    const char* text;
    std::optional<std::int32_t> value;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class IntText : public testing::TestWithParam<Case> {};

TEST_P(IntText, ReadsTheIntegerTextForm) {
    // The brackets make leading and trailing blanks visible in a failure.
    EXPECT_EQ(parseIntText(GetParam().text), GetParam().value)
        << "text: [" << GetParam().text << "]";
}

// Blanks may come before the number, not after it or behind the sign. A sign may stand before a
// hex prefix: -$10 is -16. Decimals must fit the signed range, but hex digits fill the 32 bits as
// a pattern, so $FFFFFFFF is -1 and 0x80000000 the smallest integer; $100000000 needs a 33rd bit
// and is refused.
const Case kCases[] = {
    {"decimal", "1800000", 1800000},
    {"blanks_before", "   60000", 60000},
    {"tab_before", "\t12", 12},
    {"plus_sign", "+7", 7},
    {"minus_sign", "-1", -1},
    {"int_max", "2147483647", 2147483647},
    {"int_min", "-2147483648", INT32_MIN},
    {"above_int_max", "2147483648", std::nullopt},
    {"below_int_min", "-2147483649", std::nullopt},
    {"many_digits", "99999999999999999999", std::nullopt},
    {"leading_zeros", "000000000000000042", 42},
    {"dollar_hex", "$10", 16},
    {"x_hex", "x1F", 31},
    {"X_hex", "XfF", 255},
    {"0x_hex", "0x10", 16},
    {"0X_hex", "0X10", 16},
    {"hex_all_f_is_minus_one", "$FFFFFFFF", -1},
    {"hex_sign_bit", "0x80000000", INT32_MIN},
    {"hex_too_wide", "$100000000", std::nullopt},
    {"negated_hex", "-$10", -16},
    {"blanks_sign_hex", "  -0x1", -1},
    {"hex_prefix_alone", "$", std::nullopt},
    {"0x_alone", "0x", std::nullopt},
    {"hash_is_no_prefix", "#00FF00", std::nullopt},
    {"hex_digit_in_decimal", "12a", std::nullopt},
    {"letters_after", "1800000abc", std::nullopt},
    {"blank_after", "60000 ", std::nullopt},
    {"line_break_after", "12\n", std::nullopt},
    {"empty", "", std::nullopt},
    {"blanks_only", "   ", std::nullopt},
    {"sign_only", "-", std::nullopt},
    {"two_signs", "--1", std::nullopt},
    {"blank_after_sign", "- 1", std::nullopt},
    {"decimal_point", "1.5", std::nullopt},
    {"status_text", "Status:404", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, IntText, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mirvel
