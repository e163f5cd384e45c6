#pragma once

#include "plan_source.h"

namespace mirvel {

// WebUntis: JSON-RPC 2.0 at <server>/WebUntis/jsonrpc.do?school=<school>.
// A login (or, without a user name, the anonymous access some schools
// allow), the class's id by its name, the school's periods, the class's
// timetable from today over the next seven days, and the logout, whatever
// happened in between. The changed lessons are the plan's rows.
class WebUntisSource : public PlanSource {
public:
    std::string owner(const AccessSettings& access) const override;
    SourceOutcome fetchPlan(const AccessSettings& access, const SourceContext& context) override;
};

} // namespace mirvel
