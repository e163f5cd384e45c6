#pragma once

#include "plan/plan_dates.h"

#include <optional>
#include <string_view>

namespace mirvel {

// Texts that tell when the page was made ("Stand: 15.12. 07:12"), not
// which day it is for.
bool tellsWhenMade(std::string_view text);

// A day's title: a short text with a date, led by it or naming the weekday
// ("8.3.2018 Donnerstag, Woche B", "Montag, 14.12.").
std::optional<PlanDay> titleDate(std::string_view text);

} // namespace mirvel
