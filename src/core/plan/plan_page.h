#pragma once

#include "plan/plan_model.h"
#include "theme/style.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The colours of a page made from a plan, as CSS colours: the theme's.
struct PlanPageLook {
    // The strip of each day's heading.
    std::string headingFrom = "#5286d6";
    std::string headingTo = "#104194";
    std::string headingText = "#ffffff";
    // The column names' row and the table's lines.
    std::string columnNames = "#cee7ff";
    std::string frame = "#003094";
    std::string text = "#000000";
    std::string background = "#ffffff";

    bool operator==(const PlanPageLook&) const = default;
};

// The look of the theme: its header strip for the days' headings, its
// tool panel's header for the column names, its frame for the lines.
PlanPageLook pageLookOf(const Style& style);

// The page the window shows and auto-save writes for a source that has no
// page of its own: the page's head, then for each day its heading ("Dienstag,
// 15.12.2026"), that day's messages and its rows in one table under the
// plan's column names; a day without rows, or a plan without any, says so
// ("Keine Vertretungen für 5a"). Struck text is struck, every text escaped;
// the rows at `marked` (places in plan.rows) have the mark of a new or
// changed row. `audience` names whose plan it is.
std::string planPage(const PlanRows& plan, std::string_view audience, const PlanPageLook& look,
                     const std::vector<std::size_t>& marked = {});

// "Dienstag, 15.12.2026"; without a year "15.12.".
std::string dayHeading(const PlanDay& day);

} // namespace mirvel
