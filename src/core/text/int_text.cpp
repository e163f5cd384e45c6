/*
 * Parses an integer in one pass from left to right: blanks, sign, prefix, then digits in the base
 * the prefix chose. Both branches check the limit after each digit, so the 64-bit accumulator
 * cannot overflow however long the text is.
 */
#include "text/int_text.h"

namespace mirvel {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::int32_t> parseIntText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Blanks are skipped before the sign only, so "- 5" fails at its blank.
    std::string_view rest = text.substr(i);

    std::size_t prefix = 0;
    // Without a prefix a leading zero means nothing special: "010" is ten.
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        prefix = 2;
    else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        prefix = 1;

    if (prefix > 0) {
        std::string_view digits = rest.substr(prefix);
        if (digits.empty())
            return std::nullopt;
        std::uint64_t value = 0;
        for (char c : digits) {
            int d = hexDigit(c);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(d);
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        auto pattern = static_cast<std::uint32_t>(value);
        // Negating in unsigned arithmetic keeps INT32_MIN's pattern defined.
        if (negative)
            pattern = 0u - pattern;
        // The 32 bits are reinterpreted, not range-checked as signed: "$FFFFFFFF" is -1 and
        // "-$FFFFFFFF" is 1.
        return static_cast<std::int32_t>(pattern);
    }

    if (rest.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // One above the positive maximum is let through here because the sign is not applied yet:
        // "-2147483648" is valid, while the same digits without the minus fail at the last check.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace mirvel
