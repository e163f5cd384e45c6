/*
 * Builds the German texts a user reads about a plan's freshness: status lines, tray tooltip and
 * error page. A failed fetch becomes a reason without a full stop, and the status line and the
 * error page each add their own. Dated rows are first reduced to day and class, then counted into
 * the phrase that the tooltip takes as its `today`. The current time is passed in where it is
 * needed, and nothing is remembered between calls.
 */
#include "plan/refresh_status.h"

#include "text/encoding.h"
#include "text/time_text.h"

#include <algorithm>

namespace mirvel {

namespace {

std::string clock(std::time_t t) {
    return formatted(localTime(t), "%H:%M");
}

std::string withDetail(const char* what, const std::string& detail) {
    return detail.empty() ? what : std::string(what) + " (" + detail + ")";
}

} // namespace

// Four failures carry the fetch's own detail in brackets, left out when it is empty; the others
// have a fixed text. None gives an empty string.
std::string failureReason(const FetchResult& result) {
    switch (result.failure) {
    case FetchFailure::None:
        return {};
    case FetchFailure::NoConnection:
        return withDetail("Server nicht erreichbar", result.detail);
    case FetchFailure::TimedOut:
        return "Server antwortet nicht (Zeitüberschreitung)";
    case FetchFailure::Tls:
        return withDetail("Sichere Verbindung fehlgeschlagen", result.detail);
    case FetchFailure::Redirects:
        return "Server leitet endlos weiter";
    case FetchFailure::RedirectRefused:
        return "Server leitet auf eine nicht erlaubte Adresse weiter";
    case FetchFailure::HttpStatus:
        return "Server meldet Fehler " + std::to_string(result.status);
    case FetchFailure::CutOff:
        return "Antwort des Servers abgebrochen";
    case FetchFailure::Empty:
        return "Leere Antwort des Servers";
    case FetchFailure::TooLarge:
        return "Antwort des Servers zu groß";
    case FetchFailure::Cancelled:
        return "Abruf abgebrochen";
    case FetchFailure::Refused:
        return withDetail("Server nicht erlaubt", result.detail);
    case FetchFailure::BadAnswer:
        return withDetail("Ungültige Antwort des Servers", result.detail);
    }
    // Reached only by a value that no case names.
    return {};
}

std::string standText(std::time_t fetched, std::time_t now) {
    const std::tm then = localTime(fetched);
    std::tm today = localTime(now);
    today.tm_hour = 12; // noon: a day before is a day before, whatever the clock change
    today.tm_min = today.tm_sec = 0;
    // Lets mktime work out whether daylight saving applies on the day before, instead of carrying
    // over today's flag.
    today.tm_isdst = -1;
    std::tm yesterday = today;
    yesterday.tm_mday -= 1;
    // Normalises the date and recomputes tm_yday, which sameDay compares. On 1 March the day
    // becomes 0 and turns into the last of February; on 1 January it turns into 31 December of the
    // previous year.
    std::mktime(&yesterday);
    auto sameDay = [&](const std::tm& a) {
        return a.tm_year == then.tm_year && a.tm_yday == then.tm_yday;
    };
    if (sameDay(today))
        return "heute " + clock(fetched);
    // A time before yesterday, or one later than today, falls through to the weekday form.
    if (sameDay(yesterday))
        return "gestern " + clock(fetched);
    static const char* const kWeekdays[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    return std::string(kWeekdays[then.tm_wday % 7]) + " " + formatted(then, "%d.%m. %H:%M");
}

std::string failureStatusLine(const std::string& reason, std::optional<std::time_t> lastGood,
                              std::time_t now) {
    std::string line = "Nicht aktualisiert: " + reason + ".";
    if (lastGood)
        line += " Stand: " + standText(*lastGood, now);
    return line;
}

std::string keptPlanStatusLine(std::time_t fetched, std::time_t now) {
    return "Stand: " + standText(fetched, now);
}

// Rows without a known date are dropped, so a plan holding only such rows gives an empty list,
// which todaysSubstitutions reports as nothing known rather than as no substitutions.
std::vector<DatedSubstitution> datedSubstitutions(const PlanRows& plan) {
    std::vector<DatedSubstitution> out;
    for (const PlanRow& row : plan.rows)
        if (row.date.known())
            out.push_back({row.date, row.schoolClass});
    return out;
}

std::string todaysSubstitutions(const std::vector<DatedSubstitution>& plan, std::time_t now) {
    if (plan.empty())
        return {};
    const std::tm today = localTime(now);
    // std::tm counts years from 1900 and months from 0: tm_year 126 and tm_mon 11 give December
    // 2026.
    const PlanDay day{today.tm_year + 1900, today.tm_mon + 1, today.tm_mday};
    std::size_t count = 0;
    std::vector<std::string> classes;
    for (const DatedSubstitution& s : plan) {
        if (withYear(s.day, today) != day)
            continue;
        // Every row of the day counts, with or without a class, but a class is named once, in
        // order of first appearance: rows for 5a, 5a and 6b give "heute 3 Vertretungen (5a, 6b)".
        ++count;
        if (!s.schoolClass.empty() &&
            std::find(classes.begin(), classes.end(), s.schoolClass) == classes.end())
            classes.push_back(s.schoolClass);
    }
    if (count == 0)
        return "heute keine Vertretungen";
    std::string text =
        "heute " + std::to_string(count) + (count == 1 ? " Vertretung" : " Vertretungen");
    // A tooltip is one short line: a school's whole list would not be read.
    constexpr std::size_t kMostClasses = 4;
    if (!classes.empty()) {
        text += " (";
        for (std::size_t i = 0; i < classes.size() && i < kMostClasses; ++i)
            text += (i ? ", " : "") + classes[i];
        // Four classes close the bracket normally; a fifth is replaced by the ellipsis.
        text += classes.size() > kMostClasses ? ", …)" : ")";
    }
    return text;
}

std::string trayToolTip(bool failing, std::optional<std::time_t> lastGood,
                        const std::string& today) {
    // `today` is used only while refreshes succeed.
    if (!failing)
        return today.empty() ? "Mirvelabruf" : "Mirvelabruf – " + today;
    if (!lastGood)
        return "Mirvelabruf – nicht aktualisiert";
    return "Mirvelabruf – nicht aktualisiert seit " + clock(*lastGood);
}

// The reason is escaped because its detail may hold characters that HTML would read as markup.
std::string fetchErrorPage(const std::string& reason) {
    return "<html><head><meta charset=\"utf-8\"></head>"
           "<body style=\"font-family: sans-serif; font-size: 13px\">"
           "<h3>Der Plan konnte nicht geladen werden</h3>"
           "<p>" +
           escapedHtml(reason) +
           ".</p>"
           "<p>Bitte prüfen Sie:</p><ul>"
           "<li>ob der Computer mit dem Netz verbunden ist,</li>"
           "<li>ob die Adresse des Plan-Servers stimmt,</li>"
           "<li>ob Schulnummer, Username, Passwort und Klasse in den Optionen stimmen.</li>"
           "</ul><p>Beim nächsten Aktualisieren wird es wieder versucht.</p></body></html>";
}

} // namespace mirvel
