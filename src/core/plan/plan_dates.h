#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// A day as a plan writes it; year 0 where the plan left the year out.
struct PlanDay {
    int year = 0;
    int month = 0;
    int day = 0;

    bool known() const { return month != 0; }
    bool operator==(const PlanDay&) const = default;
};

// The first date in the text: "15.12.", "15.12.2026", "15.12.26",
// "15. Dezember 2026" or, as Dutch plans write it, "15-12-2026"; only real
// days of the calendar.
std::optional<PlanDay> dateIn(std::string_view text);

// Whether the text names a day of the week ("Montag", "Di", "woensdag", ...)
// as a word.
bool namesWeekday(std::string_view text);

// The day with its year: a plan's own, or the one that puts the day nearest
// `reference` (a plan in December shows January). Nothing for a day that is
// in no year near it (29.2.).
std::optional<PlanDay> withYear(PlanDay day, const std::tm& reference);
// The same, near a day of the plan's own ("21.10." under "21.10.2019").
std::optional<PlanDay> withYear(PlanDay day, PlanDay reference);

// "2026-12-15"; the day must have its year.
std::string isoDate(const PlanDay& day);
// "15.12.2026", or "15.12." without a year.
std::string dateText(const PlanDay& day);
// Days since 1970-01-01 (proleptic Gregorian).
std::int64_t dayNumber(const PlanDay& day);
// The day that many days after (or before) it; the day must have its year.
PlanDay daysAfter(const PlanDay& day, std::int64_t days);

} // namespace mirvel
