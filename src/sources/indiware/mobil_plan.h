#pragma once

#include "plan/plan_model.h"

#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// One day of an Indiware mobil plan (VpMobil): its day, when it was made,
// the changed lessons of every class and the day's messages.
struct MobilDay {
    PlanDay day;
    // "20.06.2017, 10:28" as a number that grows with the time
    // (202706201028); 0 where the file does not tell.
    long long madeAt = 0;
    PlanRows plan;
};

// Reads a VpMobil file (Klassen.xml, PlanKl<date>.xml). The rows are the
// lessons with a change mark (FaAe, LeAe, RaAe) or an info, under "Klasse",
// "Datum", "Std.", "Zeit", "Fach", "Lehrer", "Raum", "Info"; the messages the
// ZusatzInfo lines. The text "&nbsp;" that cancelled lessons carry as their
// teacher and room is no text. Nothing for a file that is no such plan.
std::optional<MobilDay> readMobilDay(std::string_view xml);

} // namespace mirvel
