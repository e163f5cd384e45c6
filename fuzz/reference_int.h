#pragma once

// The integer text form worked out the slow, obvious way with the standard
// library, to hold the real parser against.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mirvel::fuzz {

inline std::optional<std::int32_t> referenceInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            text.remove_prefix(prefix.size());
            base = 16;
            break;
        }
    }
    // from_chars would take a sign of its own; the form allows one only.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        std::uint32_t pattern = std::uint32_t(magnitude);
        return std::int32_t(negative ? 0u - pattern : pattern);
    }
    const std::int64_t value = negative ? -std::int64_t(magnitude) : std::int64_t(magnitude);
    if (magnitude > 2147483648ull || value > 2147483647LL)
        return std::nullopt;
    return std::int32_t(value);
}

} // namespace mirvel::fuzz
