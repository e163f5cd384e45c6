#pragma once

#include "plan/plan_model.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// What a new plan has that the one before did not.
struct PlanChanges {
    // Rows of the new plan that the old one did not have.
    std::vector<PlanRow> added;
    // Rows of the new plan that stand for a row of the old one that is gone
    // (the same class, date and period; the same subject first), while
    // their other cells differ: the new version.
    std::vector<PlanRow> changed;
    // Rows of the old plan that the new one does not have.
    std::vector<PlanRow> gone;
    // The old versions of the changed rows, in the same order.
    std::vector<PlanRow> replaced;
    // The day's messages that the old plan did not have; the page's head
    // (when it was made) never counts.
    std::vector<std::string> newMessages;
    // Where the added and changed rows stand in the new plan's rows, in
    // order: what the window marks.
    std::vector<std::size_t> marked;

    bool empty() const {
        return added.empty() && changed.empty() && gone.empty() && newMessages.empty();
    }
    std::size_t count() const {
        return added.size() + changed.size() + gone.size() + newMessages.size();
    }
};

// For rows that tell neither class, date nor period: the columns that say
// when a row applies, found by their names; the first two columns when the
// names do not tell.
struct KeyColumns {
    std::size_t date = 0;
    std::size_t period = 1;
};
KeyColumns keyColumnsOf(const std::vector<std::string>& columns);

// Rows are compared by all their cells; a row that is there twice counts
// twice.
PlanChanges comparePlans(const PlanRows& before, const PlanRows& after);

// A row in words: its cells that say something, joined by ", ".
std::string rowSummary(const PlanRow& row);

// The notice of a changed plan: a line per changed row ("Neu: ...",
// "Geändert: ...", "Entfällt nicht mehr: ...") or new message ("Neue
// Nachricht: ..."), at most three, then "und N weitere".
std::string changeNoticeText(const PlanChanges& changes);

} // namespace mirvel
