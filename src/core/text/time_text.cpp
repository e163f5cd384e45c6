/*
 * Wraps the C time calls that fill a caller's own struct, so no result shares the static buffer of
 * `localtime`.
 */
#include "text/time_text.h"

namespace mirvel {

std::tm localTime(std::time_t t) {
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

std::tm utcTime(std::time_t t) {
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

std::string formatted(const std::tm& t, const char* format) {
    char buffer[64];
    // A result that does not fit makes `strftime` return 0, which gives an empty string.
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &t);
    return std::string(buffer, n);
}

} // namespace mirvel
