#pragma once

#include "net/fetch.h"
#include "plan/plan_model.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// What a student reads about a failed fetch, without a full stop:
// "Server nicht erreichbar (Verbindung abgelehnt)".
std::string failureReason(const FetchResult& result);

// When a plan was fetched, in local time, as seen at `now`: "heute 07:12",
// "gestern 16:40", else "Di 15.12. 07:12".
std::string standText(std::time_t fetched, std::time_t now);

// The line above the plan while it is not fresh: "Nicht aktualisiert:
// <reason>. Stand: <when>", or without a plan so far "Nicht aktualisiert:
// <reason>.".
std::string failureStatusLine(const std::string& reason, std::optional<std::time_t> lastGood,
                              std::time_t now);
// The line above a plan kept from an earlier run: "Stand: <when>".
std::string keptPlanStatusLine(std::time_t fetched, std::time_t now);

// Why the plan kept from an earlier run is not shown, with a full stop: it
// does not read back whole, or the last start ended while it was shown.
inline constexpr const char* kKeptPlanDamaged = "Der gespeicherte Plan ist beschädigt.";
inline constexpr const char* kKeptPlanEndedAStart =
    "Der gespeicherte Plan wird nicht gezeigt: Mirvel wurde beim letzten Zeigen dieses Plans "
    "beendet.";

// A substitution's day and class, all the tooltip needs of a plan.
struct DatedSubstitution {
    PlanDay day;
    std::string schoolClass;
};
// The plan's rows that carry a date.
std::vector<DatedSubstitution> datedSubstitutions(const PlanRows& plan);

// What the plan holds for the day of `now`: "heute 2 Vertretungen (5a)",
// "heute 1 Vertretung (5a, 6b)" or "heute keine Vertretungen"; empty when
// no row of the plan carries a date, so that nothing is claimed.
std::string todaysSubstitutions(const std::vector<DatedSubstitution>& plan, std::time_t now);

// The tray icon's tooltip: "Mirvelabruf" while all is well, with what today
// holds when that is known ("Mirvelabruf – heute keine Vertretungen");
// "Mirvelabruf – nicht aktualisiert seit 07:12" while refreshes fail.
std::string trayToolTip(bool failing, std::optional<std::time_t> lastGood,
                        const std::string& today = {});

// The page shown in place of a plan when there is none yet: what failed and
// what to check.
std::string fetchErrorPage(const std::string& reason);

} // namespace mirvel
