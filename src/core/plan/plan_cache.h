#pragma once

#include "plan/plan_model.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// The last good plan and when it was fetched, kept between runs so that a
// start without network still shows a plan.
struct CachedPlan {
    Plan plan;
    std::time_t fetchedAt = 0;
    // Whose plan it is (PlanSource::owner); empty for a plan kept by an
    // older build, which did not say.
    std::string owner = {};
    // Whether its rows were kept with it: an older build kept the page
    // alone, whose rows are still to be read.
    bool rowsKept = true;
};

// mirvel/plan.cache in the per-user cache folder ($XDG_CACHE_HOME, else
// ~/.cache).
std::filesystem::path planCachePath();

// The file's bytes: a header line, the time, whose plan it is, the page's
// size, the size of the rest, then the page and the plan model; a plan
// without its rows as its page alone, as older builds kept it. Whatever does
// not read back whole is no cached plan. The files of older builds (the page
// alone, without or with its owner) still read.
std::string encodePlanCache(const CachedPlan& plan);
std::optional<CachedPlan> decodePlanCache(std::string_view bytes);

// Written atomically and readable by the user alone, in a folder of the
// user's own and never through a link; false when it could not be written
// (the plan on the screen does not depend on it).
bool storePlanCache(const CachedPlan& plan);
// The cached plan; nothing when there is none, or a damaged or foreign file.
// A file that is there but does not read back whole is set aside (beside
// it, ".damaged" added), and `damaged` says so.
std::optional<CachedPlan> loadPlanCache(bool* damaged = nullptr);

// A kept plan is marked while it is being shown at start, so that a plan
// that takes the program down is not shown again at the next start: the
// mark is found, and the plan set aside (".crashed" added) instead.
void markKeptPlanShowing();
void clearKeptPlanShowing();
// Whether the last start ended while it showed the kept plan; the mark goes
// and the plan is set aside.
bool keptPlanEndedAStart();

} // namespace mirvel
