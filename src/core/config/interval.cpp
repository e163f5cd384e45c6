/*
 * Searches the menu's intervals in order and returns the index, so 900000 gives 2.
 */
#include "config/interval.h"

#include <algorithm>

namespace mirvel {

std::optional<std::size_t> intervalChoice(std::int32_t stored) {
    auto it = std::find(kIntervals.begin(), kIntervals.end(), stored);
    if (it == kIntervals.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - kIntervals.begin());
}

} // namespace mirvel
