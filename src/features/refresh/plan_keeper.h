#pragma once

#include "plan/plan_cache.h"

#include <optional>
#include <string>

namespace mirvel {

// Where a plan is kept besides the window: the cache that the next start
// shows at once, and the auto-save file the user chose.
class PlanKeeper {
public:
    // The plan kept from an earlier run, unless it is damaged or the last
    // start ended while it was shown (a plan that takes the program down is
    // not shown twice): then `note` says why, and there is none.
    struct Kept {
        std::optional<CachedPlan> plan;
        std::string note;
    };
    Kept takeKept();
    // The kept plan is being shown: marked as such until shown().
    void showing();
    // The kept plan is on the screen: it did the program no harm.
    void shown();

    // Kept for the next start; a plan that cannot be kept is still shown.
    void keep(const CachedPlan& plan);

    // Where each new plan is saved as well; empty for nowhere.
    void setAutoSavePath(std::string path) { autoSavePath_ = std::move(path); }
    const std::string& autoSavePath() const { return autoSavePath_; }
    // Saves the page there; throws what the file layer says when it cannot.
    void autoSave(const std::string& page) const;

private:
    std::string autoSavePath_;
};

} // namespace mirvel
