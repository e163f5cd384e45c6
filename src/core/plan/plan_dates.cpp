/*
 * Finds dates and weekday names in free text, fills in years that were left out, and counts with
 * days. A year of 0 means that none was written; dateIn may return such a day, and withYear picks
 * the year that puts it nearest to a reference day. That choice and daysAfter both rest on
 * dayNumber, which turns a date into a running count of days.
 */
#include "plan/plan_dates.h"

#include "text/encoding.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace mirvel {

namespace {

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; callers reading text check it first.
int daysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Without a year, the 29th of February may be meant.
    return month == 2 && (year == 0 || leap(year)) ? 29 : kDays[month - 1];
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// Bytes from 0x80 up count as letters, so that an umlaut in UTF-8 does not split a word such as
// "märz".
bool letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (static_cast<unsigned char>(c) >= 0x80);
}

// Moves i past the digits read; with none there it returns -1 and leaves i alone. It stops after
// `most` digits even if more follow: "2021" with 2 gives 20 and leaves "21", so callers look at
// the next character.
int digitsAt(std::string_view text, std::size_t& i, int most) {
    int value = 0;
    int count = 0;
    while (i < text.size() && count < most && digit(text[i])) {
        value = value * 10 + (text[i++] - '0');
        ++count;
    }
    return count ? value : -1;
}

// "Dezember" or "Dez." at i: the month's number, i past the name.
int monthNameAt(std::string_view text, std::size_t& i) {
    static constexpr std::array<std::string_view, 12> kMonths = {
        "januar", "februar", "märz",      "april",   "mai",      "juni",
        "juli",   "august",  "september", "oktober", "november", "dezember"};
    std::size_t end = i;
    while (end < text.size() && letter(text[end]))
        ++end;
    const std::string word = asciiLower(text.substr(i, end - i));
    // Two letters would not do: "ju" begins both June and July.
    if (word.size() < 3)
        return -1;
    for (std::size_t m = 0; m < kMonths.size(); ++m) {
        // Whole, or its first three letters ("Dez", "Mär").
        const bool whole = word == kMonths[m];
        // Longer beginnings match as well, so "sept" gives 9.
        const bool shortened = kMonths[m].compare(0, word.size(), word) == 0;
        if (whole || shortened || (word == "jänner" && m == 0)) {
            i = end;
            if (i < text.size() && text[i] == '.')
                ++i;
            return int(m) + 1;
        }
    }
    return -1;
}

// "28-04-2021" at i, the year written whole (a range of periods such as
// "5-6" is no date).
std::optional<PlanDay> dashedDateAt(std::string_view text, std::size_t i) {
    // i is a copy here, so dateIn can still try the dotted form from the same place after a
    // failure.
    const int day = digitsAt(text, i, 2);
    if (day < 1 || i >= text.size() || text[i] != '-')
        return std::nullopt;
    ++i;
    const int month = digitsAt(text, i, 2);
    if (month < 1 || month > 12 || i >= text.size() || text[i] != '-')
        return std::nullopt;
    ++i;
    const std::size_t yearStart = i;
    const int year = digitsAt(text, i, 4);
    // Exactly four digits are asked for: "28-04-21" is no date, nor is a year followed by a fifth
    // digit.
    if (i - yearStart != 4 || year < 1000 || (i < text.size() && digit(text[i])) ||
        day > daysIn(year, month))
        return std::nullopt;
    return PlanDay{year, month, day};
}

} // namespace

std::optional<PlanDay> dateIn(std::string_view text) {
    for (std::size_t start = 0; start < text.size(); ++start) {
        // Starts only at the first digit of a run; otherwise "128.4." would be read as the 28th of
        // April.
        if (!digit(text[start]) || (start > 0 && digit(text[start - 1])))
            continue;
        if (const auto dashed = dashedDateAt(text, start))
            return dashed;
        std::size_t i = start;
        const int day = digitsAt(text, i, 2);
        if (i >= text.size() || text[i] != '.' || day < 1)
            continue;
        ++i;
        int month = digitsAt(text, i, 2);
        // A month in digits needs its own dot, so "8.30" is no date. Without digits a name is
        // tried, with blanks allowed around it, as in "3. Dezember 2021".
        if (month >= 0) {
            if (i >= text.size() || text[i] != '.')
                continue;
            ++i;
        } else {
            while (i < text.size() && text[i] == ' ')
                ++i;
            month = monthNameAt(text, i);
            while (i < text.size() && text[i] == ' ')
                ++i;
        }
        if (month < 1 || month > 12)
            continue;
        const std::size_t yearStart = i;
        int year = digitsAt(text, i, 4);
        // A time after a date ("8.3. 12:59") is not its year.
        if (year >= 0 && i < text.size() && digit(text[i]))
            continue;
        // Year 0 stands for none; "0000" is no year of a plan.
        if (year == 0 && i - yearStart == 4)
            continue;
        // Two digits are a year of this century, 21 being 2021; one or three digits are taken as
        // no year.
        if (year >= 0 && i - yearStart == 2)
            year += 2000;
        else if (year >= 0 && i - yearStart != 4)
            year = 0;
        if (year < 0)
            year = 0;
        // A day the month does not have, such as "31.4.", does not end the search; it goes on at
        // the next run of digits.
        if (day <= daysIn(year, month))
            return PlanDay{year, month, day};
    }
    return std::nullopt;
}

// Only whole words count: "Mo-Fr" names a weekday, since the dash ends the word, but "montags"
// does not.
bool namesWeekday(std::string_view text) {
    static constexpr std::array<std::string_view, 21> kDays = {
        "montag",  "dienstag", "mittwoch", "donnerstag", "freitag", "samstag",  "sonntag",
        "mo",      "di",       "mi",       "do",         "fr",      "sa",       "so",
        "maandag", "dinsdag",  "woensdag", "donderdag",  "vrijdag", "zaterdag", "zondag"};
    const std::string lower = asciiLower(text);
    for (std::size_t i = 0; i < lower.size();) {
        if (!letter(lower[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < lower.size() && letter(lower[end]))
            ++end;
        const std::string_view word(lower.data() + i, end - i);
        for (std::string_view day : kDays)
            if (word == day)
                return true;
        i = end;
    }
    return false;
}

std::optional<PlanDay> withYear(PlanDay day, const std::tm& reference) {
    // tm counts years from 1900 and months from 0.
    return withYear(day,
                    PlanDay{reference.tm_year + 1900, reference.tm_mon + 1, reference.tm_mday});
}

std::optional<PlanDay> withYear(PlanDay day, PlanDay now) {
    if (!day.known())
        return std::nullopt;
    if (day.year != 0)
        return day;
    std::optional<PlanDay> best;
    // Around New Year the nearest date may lie in another year: for "2.1." seen on 30.12.2021,
    // 2022 is 3 days away and 2021 is 362. On a tie the earlier year stays.
    for (int y = now.year - 1; y <= now.year + 1; ++y) {
        // The 29th of February is tried only in leap years; if none of the three is one, as around
        // 2022, there is no result.
        if (day.day > daysIn(y, day.month))
            continue;
        const PlanDay candidate{y, day.month, day.day};
        if (!best || std::llabs(dayNumber(candidate) - dayNumber(now)) <
                         std::llabs(dayNumber(*best) - dayNumber(now)))
            best = candidate;
    }
    return best;
}

// A day without a year comes out with "0000", so withYear belongs before this where a real date is
// needed.
std::string isoDate(const PlanDay& day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
    return text;
}

std::string dateText(const PlanDay& day) {
    char text[32];
    if (day.year == 0)
        std::snprintf(text, sizeof text, "%02d.%02d.", day.day, day.month);
    else
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", day.day, day.month, day.year);
    return text;
}

// Days since 1 January 1970, which is 0. The year is taken to start in March, so that a leap day
// falls at its end and shifts no later month. January and February therefore belong to the year
// before.
std::int64_t dayNumber(const PlanDay& d) {
    const int y = d.month <= 2 ? d.year - 1 : d.year;
    // Division rounds toward zero, so negative years are shifted first to round down: -1 belongs
    // to era -1, not 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Months run from March as 0 to February as 11, and (153 * m + 2) / 5 gives the days before
    // each: 31 for April, 61 for May.
    const unsigned doy = unsigned((153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return std::int64_t(era) * 146097 + std::int64_t(doe) - 719468;
}

PlanDay daysAfter(const PlanDay& day, std::int64_t days) {
    // The inverse of dayNumber.
    const std::int64_t z = dayNumber(day) + days + 719468;
    // An era is 400 years or 146097 days; negative counts are again shifted to round down.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    // Takes the leap days out before dividing by 365. For the era's last day, 146096, that leaves
    // 145999 and so year 399; undivided by this it would come to 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the year before, so they get it back: one day after
    // 31.12.2021 is 1.1.2022.
    const int y = int(std::int64_t(yoe) + era * 400 + (m <= 2 ? 1 : 0));
    return {y, m, d};
}

} // namespace mirvel
