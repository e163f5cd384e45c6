/*
 * Tells a day's title from other short texts that hold a date. titleDate first turns away what
 * tellsWhenMade recognises, so the day a page was printed is not read as the day it is for.
 */
#include "reading/day_titles.h"

#include "text/encoding.h"

#include <string>

namespace mirvel {

bool tellsWhenMade(std::string_view text) {
    const std::string lower = asciiLower(text);
    for (std::string_view word :
         {"stand", "gültig", "gedruckt", "erstellt", "untis", "aktualisiert", "aktualisierung"})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

std::optional<PlanDay> titleDate(std::string_view text) {
    if (text.size() > 120 || tellsWhenMade(text))
        return std::nullopt;
    const auto date = dateIn(text);
    if (!date)
        return std::nullopt;
    const std::size_t first = text.find_first_not_of(" \t");
    // With no weekday named, a date in mid-text makes no title.
    if (namesWeekday(text) ||
        (first != std::string_view::npos && text[first] >= '0' && text[first] <= '9'))
        return date;
    return std::nullopt;
}

} // namespace mirvel
