#include "refresh/plan_refresher.h"

#include "config/config_file.h"
#include "config/settings.h"
#include "core/contained_rows.h"
#include "core/deployment.h"
#include "core/file_bytes.h"
#include "core/interval.h"
#include "core/memory_advice.h"
#include "core/plan_cache.h"
#include "core/plan_changes.h"
#include "core/plan_text.h"
#include "core/refresh_status.h"
#include "platform/text.h"
#include "platform/timer.h"

namespace mirvel {

PlanRefresher::PlanRefresher(FetchFunction fetch, QObject* parent)
    : QObject(parent), fetch_(std::move(fetch)), timer_(new Timer(120000, true, this)),
      clock_([] { return std::time(nullptr); }) {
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

bool PlanRefresher::showKeptPlan() {
    auto kept = loadPlanCache();
    if (!kept)
        return false;
    plan_ = std::move(kept->document);
    fetchedAt_ = kept->fetchedAt;
    emit planDocumentReady(plan_);
    emit statusChanged(fromBytes(keptPlanStatusLine(*fetchedAt_, clock_())),
                       fromBytes(trayToolTip(false, fetchedAt_)));
    return true;
}

void PlanRefresher::refreshPlan() {
    const AccessValues access = readAccessValues();
    const std::string service = deploymentSetting(Deployment::PlanService);

    FetchResult fetched = fetch_(planRequest(service, access), limits_);

    if (diagnostics_.request)
        emit diagnostic(fromBytes(maskedPlanRequest(service, access)));
    if (diagnostics_.pages)
        emit diagnostic(fromBytes(fetched.text));
    if (!fetched.ok()) {
        failRefresh(failureReason(fetched));
        return;
    }
    // The new plan takes the place of the old one only once it is whole.
    toPlanDocument(fetched.text);
    // Most refreshes bring the plan before byte for byte; only a plan that
    // differs is read as rows, and compared.
    PlanChanges changes;
    if (!plan_.empty() && fetched.text != plan_)
        changes = comparePlansContained(plan_, fetched.text).value_or(PlanChanges{});
    plan_.swap(fetched.text);
    fetched.text = std::string();
    if (diagnostics_.pages)
        emit diagnostic(fromBytes(plan_));

    fetchedAt_ = clock_();
    failing_ = false;
    std::vector<std::size_t> marks;
    for (const auto* list : {&changes.added, &changes.changed})
        for (const PlanRow& row : *list)
            if (row.tagEnd != std::string::npos)
                marks.push_back(row.tagEnd);
    emit planDocumentReady(marks.empty() ? plan_ : markRowsForView(plan_, std::move(marks)));
    emit statusChanged({}, fromBytes(trayToolTip(false, fetchedAt_)));
    emit fetchSucceeded();
    if (!changes.empty())
        emit planChanged(fromBytes(changeNoticeText(changes)));
    giveBackSpareMemory(plan_);
    storePlanCache({plan_, *fetchedAt_});
    try {
        if (!autoSavePath_.empty())
            writeFileBytes(autoSavePath_, plan_);
    } catch (const std::exception& error) {
        emit failed(fromBytes(error.what()));
        return;
    }
    emit refreshed();
}

void PlanRefresher::failRefresh(const std::string& reason) {
    failing_ = true;
    // Nothing to keep yet: a page that says what failed, never the empty
    // plan, which would claim there is nothing on the plan.
    if (plan_.empty()) {
        const std::string page = fetchErrorPage(reason);
        if (diagnostics_.pages)
            emit diagnostic(fromBytes(page));
        emit planDocumentReady(page);
    }
    emit statusChanged(fromBytes(failureStatusLine(reason, fetchedAt_, clock_())),
                       fromBytes(trayToolTip(true, fetchedAt_)));
    emit fetchFailed(fromBytes(reason));
    emit refreshed();
}

} // namespace mirvel
