#include "refresh/plan_refresher.h"

#include "config/config_file.h"
#include "config/interval.h"
#include "config/settings.h"
#include "files/file_bytes.h"
#include "memory/memory_advice.h"
#include "plan/plan_cache.h"
#include "plan/plan_changes.h"
#include "plan/refresh_status.h"
#include "qtcore/text.h"
#include "qtcore/timer.h"
#include "reading/contained_rows.h"
#include "service/plan_text.h"

namespace mirvel {

PlanRefresher::PlanRefresher(FetchFunction fetch, QObject* parent)
    : QObject(parent), timer_(new Timer(120000, true, this)),
      clock_([] { return std::time(nullptr); }), fetch_(std::move(fetch)) {
    connect(timer_, &Timer::fired, this, &PlanRefresher::refreshPlan);
}

PlanRefresher::~PlanRefresher() {
    // What the comparison says on its way back must not reach a refresher
    // that is gone; a comparison under way is called off.
    ending_ = true;
    comparer_.waitForDone();
}

namespace {

// The plan as the view reads it; rows and their marks are read the same way.
std::string readableText(const std::string& plan, Charset declared) {
    return declared == Charset::Undeclared ? plan : asUtf8(plan, declared);
}

} // namespace

void PlanRefresher::setAutoSavePath(std::string path) {
    autoSavePath_ = std::move(path);
}

std::size_t PlanRefresher::restoreInterval() {
    ConfigFile config;
    std::size_t position = *intervalChoice(kDefaultInterval);
    if (auto choice = intervalChoice(config.readInt(Key::RefreshInterval))) {
        position = *choice;
    } else {
        timer_->setInterval(kDefaultInterval);
        config.writeInt(Key::RefreshInterval, kDefaultInterval);
    }
    // An interval that does not read back keeps the designed two minutes.
    const std::int32_t interval = config.readInt(Key::RefreshInterval);
    timer_->setInterval(interval == -1 ? 120000 : interval);
    return position;
}

void PlanRefresher::chooseInterval(std::int32_t interval) {
    timer_->setInterval(interval);
    storeInterval();
}

void PlanRefresher::storeInterval() const {
    ConfigFile().writeInt(Key::RefreshInterval, timer_->interval());
}

bool PlanRefresher::showKeptPlan() {
    bool damaged = false;
    std::optional<CachedPlan> kept;
    if (keptPlanEndedAStart())
        keptPlanNote_ = kKeptPlanEndedAStart;
    else if (kept = loadPlanCache(&damaged); damaged)
        keptPlanNote_ = kKeptPlanDamaged;
    if (!kept) {
        if (!keptPlanNote_.empty())
            emit statusChanged(fromBytes(keptPlanNote_), fromBytes(trayToolTip(false, {})));
        return false;
    }
    if (!kept->owner.empty() && kept->owner != planOwner(readAccessValues()))
        return false;
    planOwner_ = std::move(kept->owner);
    markKeptPlanShowing();
    plan_ = std::move(kept->document);
    fetchedAt_ = kept->fetchedAt;
    emit planDocumentReady(plan_);
    emit statusChanged(fromBytes(keptPlanStatusLine(*fetchedAt_, clock_())), fromBytes(toolTip()));
    readDatedSubstitutions();
    return true;
}

void PlanRefresher::keptPlanShown() {
    clearKeptPlanShowing();
}

void PlanRefresher::refreshPlan() {
    const AccessValues access = readAccessValues();
    const std::string owner = planOwner(access);
    // One refresh at a time. One asked for while the plan is on its way is
    // answered by that fetch, unless the access values changed since it
    // began; one asked for while the plans are compared follows it.
    if (fetch_.running() || comparing_) {
        if (comparing_ || owner != fetchingFor_)
            refreshAgain_ = true;
        return;
    }
    const std::string service = planServiceOf(access);
    // The access values changed: the plan before is another's.
    if (!planOwner_.empty() && planOwner_ != owner) {
        plan_.clear();
        planOwner_.clear();
        fetchedAt_.reset();
        planCharset_ = Charset::Undeclared;
        dated_.clear();
        ++datedReading_;
    }
    fetchingFor_ = owner;
    fetch_.start(planRequest(service, access), limits_,
                 [this, masked = maskedPlanRequest(service, access)](FetchResult fetched) {
                     planFetched(std::move(fetched), masked);
                 });
}

void PlanRefresher::planFetched(FetchResult fetched, const std::string& maskedRequest) {
    // The access values changed while the plan was on its way: it is
    // another's, and theirs is fetched instead.
    if (planOwner(readAccessValues()) != fetchingFor_) {
        refreshAgain_ = false;
        refreshPlan();
        return;
    }
    if (diagnostics_.request)
        emit diagnostic(fromBytes(maskedRequest));
    if (diagnostics_.pages)
        emit diagnostic(fromBytes(fetched.text));
    if (!fetched.ok()) {
        failRefresh(failureReason(fetched));
        refreshAgainIfAsked();
        return;
    }
    // The declaration stands in the page's head, which the cut drops.
    const Charset charset = declaredCharset(fetched.contentType, pageHead(fetched.text));
    NewPlan plan{std::move(fetched.text), fetchingFor_, charset, fetched.localPeer};
    fetched.text = std::string();
    // The new plan takes the place of the old one only once it is whole.
    toPlanDocument(plan.document);
    // Most refreshes bring the plan before byte for byte; only a plan that
    // differs is read as rows, and compared, off the window's thread: a
    // plan made to hold the reader up costs its rows, never the window.
    if (plan_.empty() || plan.document == plan_) {
        showNewPlan(std::move(plan), {});
        refreshAgainIfAsked();
        return;
    }
    comparing_ = true;
    auto work = std::make_shared<std::pair<NewPlan, PlanChanges>>(std::move(plan), PlanChanges{});
    comparer_.start([this, work, before = readableText(plan_, planCharset_)] {
        work->second =
            comparePlansContained(before, readableText(work->first.document, work->first.charset),
                                  kRowsTimeLimit, &ending_)
                .value_or(PlanChanges{});
        QMetaObject::invokeMethod(
            this,
            [this, work] {
                comparing_ = false;
                if (work->first.owner == planOwner(readAccessValues()))
                    showNewPlan(std::move(work->first), work->second);
                else
                    refreshAgain_ = true;
                refreshAgainIfAsked();
            },
            Qt::QueuedConnection);
    });
}

void PlanRefresher::refreshAgainIfAsked() {
    // The access values may have changed meanwhile.
    if (std::exchange(refreshAgain_, false))
        refreshPlan();
}

void PlanRefresher::showNewPlan(NewPlan plan, const PlanChanges& changes) {
    const bool samePlan = plan.document == plan_;
    plan_.swap(plan.document);
    plan.document = std::string();
    planOwner_ = std::move(plan.owner);
    planCharset_ = plan.charset;
    serviceLocal_ = plan.localPeer;
    if (diagnostics_.pages)
        emit diagnostic(fromBytes(plan_));

    fetchedAt_ = clock_();
    failing_ = false;
    keptPlanNote_.clear();
    std::vector<std::size_t> marks;
    for (const auto* list : {&changes.added, &changes.changed})
        for (const PlanRow& row : *list)
            if (row.tagEnd != std::string::npos)
                marks.push_back(row.tagEnd);
    if (marks.empty() && planCharset_ == Charset::Undeclared)
        emit planDocumentReady(plan_);
    else
        emit planDocumentReady(
            markRowsForView(readableText(plan_, planCharset_), std::move(marks)));
    emit statusChanged({}, fromBytes(toolTip()));
    if (!samePlan)
        readDatedSubstitutions();
    emit fetchSucceeded();
    if (!changes.empty())
        emit planChanged(fromBytes(changeNoticeText(changes)));
    giveBackSpareMemory(plan_);
    storePlanCache({plan_, *fetchedAt_, planOwner_});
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
    std::string line = failureStatusLine(reason, fetchedAt_, clock_());
    if (plan_.empty() && !keptPlanNote_.empty())
        line = keptPlanNote_ + " " + line;
    emit statusChanged(fromBytes(line), fromBytes(toolTip()));
    emit fetchFailed(fromBytes(reason));
    emit refreshed();
}

std::string PlanRefresher::toolTip() const {
    return trayToolTip(failing_, fetchedAt_, todaysSubstitutions(dated_, clock_()));
}

void PlanRefresher::readDatedSubstitutions() {
    const std::uint64_t reading = ++datedReading_;
    comparer_.start([this, reading, document = readableText(plan_, planCharset_)] {
        auto dated = std::make_shared<std::vector<DatedSubstitution>>(datedSubstitutions(
            readPlanRowsContained(document, kRowsTimeLimit, &ending_).value_or(PlanRows{})));
        QMetaObject::invokeMethod(
            this,
            [this, reading, dated] {
                // A newer plan's reading is under way, or done.
                if (reading != datedReading_)
                    return;
                dated_ = std::move(*dated);
                emit toolTipChanged(fromBytes(toolTip()));
            },
            Qt::QueuedConnection);
    });
}

} // namespace mirvel
