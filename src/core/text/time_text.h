#pragma once

#include <ctime>
#include <string>

namespace mirvel {

// The moment as a calendar time, in local time or in UTC.
std::tm localTime(std::time_t t);
std::tm utcTime(std::time_t t);

// The calendar time in strftime's words; at most 63 characters.
std::string formatted(const std::tm& t, const char* format);

} // namespace mirvel
