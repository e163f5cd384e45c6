#include "plan_source.h"

#include "plan_service/service_source.h"

namespace mirvel {

std::unique_ptr<PlanSource> planSourceFor(const AccessSettings&) {
    return std::make_unique<ServiceSource>();
}

} // namespace mirvel
