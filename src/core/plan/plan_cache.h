#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// The last good plan document and when it was fetched, kept between runs so
// that a start without network still shows a plan.
struct CachedPlan {
    std::string document;
    std::time_t fetchedAt = 0;
    // Whose plan it is (planOwner); empty for a plan kept by an older
    // build, which did not say.
    std::string owner = {};
};

// mirvel/plan.cache in the per-user cache folder ($XDG_CACHE_HOME, else
// ~/.cache).
std::filesystem::path planCachePath();

// The file's bytes: a header line, the time, whose plan it is, the
// document's size, then the document. Whatever does not read back whole is
// no cached plan. A file of the older form (no owner line) still reads.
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
