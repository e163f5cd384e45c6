#pragma once

#include "plan_source.h"

#include <string>

namespace mirvel {

// The plan service: one request with the access values (the service's own
// in place of empty ones), the plan section of its answer as the page, and
// the page's rows.
class ServiceSource : public PlanSource {
public:
    std::string owner(const AccessSettings& access) const override;
    SourceOutcome fetchPlan(const AccessSettings& access, const SourceContext& context) override;

private:
    // Most refreshes bring the plan before byte for byte: it is not read
    // twice. Known by its digest, so that a big plan is not held twice.
    std::string lastDigest_;
    PlanRows lastRows_;
    bool lastRowsRead_ = false;
};

} // namespace mirvel
