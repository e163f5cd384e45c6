/*
 * Hands out the plan kept from an earlier run, stores new ones, and brackets the showing of a kept
 * plan with showing() before and shown() after.
 */
#include "refresh/plan_keeper.h"

#include "files/file_bytes.h"
#include "plan/refresh_status.h"

namespace mirvel {

PlanKeeper::Kept PlanKeeper::takeKept() {
    Kept kept;
    // Checked before loading, so such a plan is not read again; the caller gets only the note.
    if (keptPlanEndedAStart()) {
        kept.note = kKeptPlanEndedAStart;
        return kept;
    }
    bool damaged = false;
    kept.plan = loadPlanCache(&damaged);
    if (damaged)
        kept.note = kKeptPlanDamaged;
    return kept;
}

void PlanKeeper::showing() {
    markKeptPlanShowing();
}

void PlanKeeper::shown() {
    clearKeptPlanShowing();
}

void PlanKeeper::keep(const CachedPlan& plan) {
    storePlanCache(plan);
}

void PlanKeeper::autoSave(const std::string& page) const {
    // An empty path turns automatic saving off.
    if (!autoSavePath_.empty())
        writeFileBytes(autoSavePath_, page);
}

} // namespace mirvel
