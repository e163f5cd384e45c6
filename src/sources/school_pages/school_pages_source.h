#pragma once

#include "plan_source.h"

#include <string>

namespace mirvel {

// The pages a school's timetable program exports to its website (Untis
// monitor pages, DaVinci, SVPlan, Untis Info): from each first page the
// chain its meta refresh names, each page read as a person reads it, the
// rows of the stored class kept. A login goes as HTTP Basic authentication
// to the host of the address alone.
class SchoolPagesSource : public PlanSource {
public:
    // How many pages one chain may have.
    static constexpr int kMostPages = 50;

    std::string owner(const AccessSettings& access) const override;
    SourceOutcome fetchPlan(const AccessSettings& access, const SourceContext& context) override;
};

} // namespace mirvel
