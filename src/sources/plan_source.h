#pragma once

#include "config/access.h"
#include "plan/plan_model.h"
#include "qtnetwork/network_fetch.h"

#include <atomic>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// What a source may use while it brings a plan.
struct SourceContext {
    FetchFunction fetch = fetchFromNetwork;
    // Set from another thread: the source gives up at once.
    const std::atomic<bool>* cancelled = nullptr;
    // The time of the moment, for the days a plan is asked for.
    std::time_t now = 0;
    // Whether the source collects a look behind the scenes ("-debug").
    bool lookBehind = false;
    FetchLimits limits = {};
};

// What one refresh of a source brought: a plan, or in words why none came.
struct SourceOutcome {
    std::optional<Plan> plan;
    // Why there is no plan, without a full stop; never an access value.
    std::string failure;
    // The failure lies in the stored server value, which the options mend;
    // nothing was sent.
    bool serverFault = false;
    // The stored password cannot be read: the options take a new one;
    // nothing was sent.
    bool passwordFault = false;
    // The look behind the scenes, in order: what was asked (the password
    // masked), what came, what was made of it.
    std::vector<std::string> lookBehind;
};

// Where plans come from: the plan service, a school's own pages, a school
// system. The rest of the program knows no protocol; it asks a source for
// the plan of the stored access values and gets a plan model.
class PlanSource {
public:
    virtual ~PlanSource() = default;

    // Whose plan the access values ask for: the same text for the same
    // plan, never the password. A kept plan belongs to it.
    virtual std::string owner(const AccessSettings& access) const = 0;
    // One refresh, synchronous, off the window's thread; one at a time.
    // Never throws.
    virtual SourceOutcome fetchPlan(const AccessSettings& access, const SourceContext& context) = 0;
};

// The source the access values name; for a source they name none of, or
// with a password that cannot be read, one that fetches nothing and says
// so.
std::unique_ptr<PlanSource> planSourceFor(const AccessSettings& access);
// What is said of a stored source that names none, without a full stop.
std::string unknownSourceMessage(std::string_view stored);
// A stored server value that is no address: nothing is fetched, and this is
// said of it. A credential goes only where the user sent it, never to a
// server put in its place.
SourceOutcome noAddressOutcome(std::string_view server);

} // namespace mirvel
