#pragma once

#include "plan_source.h"

namespace mirvel {

// Indiware mobil: the XML files a school publishes under its school number
// (<server>/mobil/mobdaten/Klassen.xml, the newest plan, and PlanKl<date>.xml
// for today and the days after, up to a week where there are any), behind
// HTTP Basic authentication. Each day once, the newest file for it wins.
class IndiwareSource : public PlanSource {
public:
    std::string owner(const AccessSettings& access) const override;
    SourceOutcome fetchPlan(const AccessSettings& access, const SourceContext& context) override;
};

// Where the files are: the server set, else stundenplan24 under the school
// number.
std::string indiwareServerOf(const AccessSettings& access);

} // namespace mirvel
