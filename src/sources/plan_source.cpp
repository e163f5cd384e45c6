#include "plan_source.h"

#include "indiware/indiware_source.h"
#include "plan_service/service_source.h"
#include "school_pages/school_pages_source.h"
#include "webuntis/webuntis_source.h"

namespace mirvel {

namespace {

// A source the stored settings name none of: nothing is fetched, and every
// refresh says why.
class UnknownSource : public PlanSource {
public:
    std::string owner(const AccessSettings& access) const override {
        return "unknown?" + access.source;
    }
    SourceOutcome fetchPlan(const AccessSettings& access, const SourceContext&) override {
        SourceOutcome outcome;
        outcome.failure = unknownSourceMessage(access.source);
        return outcome;
    }
};

// A password that cannot be read: nothing is sent, neither without it nor
// with a default in its place, and every refresh says why. The plan kept for
// the source stays its plan.
class UnreadablePasswordSource : public PlanSource {
public:
    explicit UnreadablePasswordSource(std::unique_ptr<PlanSource> source)
        : source_(std::move(source)) {}
    std::string owner(const AccessSettings& access) const override {
        return source_->owner(access);
    }
    SourceOutcome fetchPlan(const AccessSettings& access, const SourceContext&) override {
        SourceOutcome outcome;
        outcome.failure = access.passwordProblem;
        outcome.passwordFault = true;
        return outcome;
    }

private:
    std::unique_ptr<PlanSource> source_;
};

std::unique_ptr<PlanSource> sourceOfKind(const AccessSettings& access) {
    const std::optional<SourceKind> kind = sourceKindOf(access.source);
    if (!kind)
        return std::make_unique<UnknownSource>();
    switch (*kind) {
    case SourceKind::Page:
        return std::make_unique<SchoolPagesSource>();
    case SourceKind::WebUntis:
        return std::make_unique<WebUntisSource>();
    case SourceKind::Indiware:
        return std::make_unique<IndiwareSource>();
    case SourceKind::Service:
        break;
    }
    return std::make_unique<ServiceSource>();
}

} // namespace

std::string unknownSourceMessage(std::string_view stored) {
    return "Die Quelle \"" + std::string(stored) +
           "\" in mirvel.ini ist unbekannt (möglich sind service, page, webuntis und "
           "indiware)";
}

SourceOutcome noAddressOutcome(std::string_view server) {
    SourceOutcome outcome;
    outcome.failure = "Server \"" + std::string(server) + "\" ist keine gültige Adresse";
    outcome.serverFault = true;
    return outcome;
}

std::unique_ptr<PlanSource> planSourceFor(const AccessSettings& access) {
    std::unique_ptr<PlanSource> source = sourceOfKind(access);
    if (!access.passwordProblem.empty())
        return std::make_unique<UnreadablePasswordSource>(std::move(source));
    return source;
}

} // namespace mirvel
