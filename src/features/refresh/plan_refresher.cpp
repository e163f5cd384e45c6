#include "refresh/plan_refresher.h"

#include "config/config_file.h"
#include "config/settings.h"
#include "core/deployment.h"
#include "core/file_bytes.h"
#include "core/interval.h"
#include "core/memory_advice.h"
#include "core/plan_text.h"
#include "platform/text.h"
#include "platform/timer.h"

namespace mirvel {

PlanRefresher::PlanRefresher(FetchFunction fetch, QObject* parent)
    : QObject(parent), fetch_(std::move(fetch)), timer_(new Timer(120000, true, this)) {
    connect(timer_, &Timer::fired, this, &PlanRefresher::refreshPlan);
}

PlanRefresher::~PlanRefresher() = default;

void PlanRefresher::setAutoSavePath(std::string path) {
    autoSavePath_ = std::move(path);
}

std::size_t PlanRefresher::restoreInterval() {
    ConfigFile config;
    std::size_t position = *intervalChoice(kDefaultInterval);
    if (auto choice = intervalChoice(config.readInt(Key::Int))) {
        position = *choice;
    } else {
        timer_->setInterval(kDefaultInterval);
        config.writeInt(Key::Int, kDefaultInterval);
    }
    // An interval that does not read back keeps the designed two minutes.
    const std::int32_t interval = config.readInt(Key::Int);
    timer_->setInterval(interval == -1 ? 120000 : interval);
    return position;
}

void PlanRefresher::chooseInterval(std::int32_t interval) {
    timer_->setInterval(interval);
    storeInterval();
}

void PlanRefresher::storeInterval() const {
    ConfigFile().writeInt(Key::Int, timer_->interval());
}

void PlanRefresher::refreshPlan() {
    const AccessValues access = readAccessValues();
    const std::string service = deploymentSetting(Deployment::PlanService);

    plan_ = fetch_(planRequest(service, access), limits_);

    if (diagnostics_.request)
        emit diagnostic(fromBytes(maskedPlanRequest(service, access)));
    if (diagnostics_.pages)
        emit diagnostic(fromBytes(plan_));
    toPlanDocument(plan_);
    if (diagnostics_.pages)
        emit diagnostic(fromBytes(plan_));

    emit planDocumentReady(plan_);
    giveBackSpareMemory(plan_);
    try {
        if (!autoSavePath_.empty())
            writeFileBytes(autoSavePath_, plan_);
    } catch (const std::exception& error) {
        emit failed(fromBytes(error.what()));
        return;
    }
    emit refreshed();
}

} // namespace mirvel
