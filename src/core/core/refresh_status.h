#pragma once

#include "net/fetch.h"

#include <ctime>
#include <optional>
#include <string>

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

// The tray icon's tooltip: "Mirvelabruf" while all is well, "Mirvelabruf –
// nicht aktualisiert seit 07:12" while refreshes fail.
std::string trayToolTip(bool failing, std::optional<std::time_t> lastGood);

// The page shown in place of a plan when there is none yet: what failed and
// what to check.
std::string fetchErrorPage(const std::string& reason);

} // namespace mirvel
