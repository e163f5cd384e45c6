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
};

// mirvel/plan.cache in the per-user cache folder ($XDG_CACHE_HOME, else
// ~/.cache).
std::filesystem::path planCachePath();

// The file's bytes: a header line, the time, the document's size, then the
// document. Whatever does not read back whole is no cached plan.
std::string encodePlanCache(const CachedPlan& plan);
std::optional<CachedPlan> decodePlanCache(std::string_view bytes);

// Written atomically and readable by the user alone; false when it could not
// be written (the plan on the screen does not depend on it).
bool storePlanCache(const CachedPlan& plan);
// The cached plan; nothing when there is none, or a damaged or foreign file.
std::optional<CachedPlan> loadPlanCache();

} // namespace mirvel
