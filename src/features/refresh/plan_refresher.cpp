#include "refresh/plan_refresher.h"

#include "memory/memory_advice.h"
#include "plan/refresh_status.h"
#include "plan/row_marks.h"
#include "qtcore/text.h"
#include "qtcore/timer.h"
#include "service/plan_text.h"
#include "text/encoding.h"

namespace mirvel {

namespace {

ShownDocument asShown(std::string_view document) {
    std::string lines;
    joinLinesCrLf(document, lines);
    return std::make_shared<const std::string>(std::move(lines));
}

ShownDocument shownDocument(const Plan& plan, const std::vector<std::size_t>& marked,
                            const std::string& audience, const PlanPageLook& look) {
    if (plan.page.empty())
        return asShown(planPage(plan.rows, audience, look, marked));
    std::vector<std::size_t> tagEnds;
    for (std::size_t row : marked)
        if (row < plan.rows.rows.size() && plan.rows.rows[row].tagEnd != std::string::npos)
            tagEnds.push_back(plan.rows.rows[row].tagEnd);
    if (tagEnds.empty() && plan.pageCharset == Charset::Undeclared)
        return asShown(plan.page);
    return asShown(markRowsForView(readablePage(plan), std::move(tagEnds)));
}

} // namespace

PlanRefresher::PlanRefresher(FetchFunction fetch, SettingsStore& settings, QObject* parent)
    : QObject(parent), settings_(settings), schedule_(settings),
      clock_([] { return std::time(nullptr); }), refresh_(std::move(fetch)) {
    connect(&schedule_, &RefreshSchedule::due, this, &PlanRefresher::refreshPlan);
    keeper_.setAutoSavePath(settings_.settings().autoSavePath);
    settings_.onChange([this](SettingsGroup group) {
        if (group == SettingsGroup::AutoSave)
            keeper_.setAutoSavePath(settings_.settings().autoSavePath);
    });
}

std::string PlanRefresher::pageToSave() const {
    if (!plan_)
        return {};
    return plan_->page.empty() ? planPage(plan_->rows, audience(), look_) : plan_->page;
}

void PlanRefresher::setPageLook(const PlanPageLook& look) {
    if (look == look_)
        return;
    look_ = look;
    if (plan_ && plan_->page.empty())
        emit planDocumentReady(documentToShow(*plan_, marked_));
}

std::string PlanRefresher::audience() const {
    return settings_.settings().access.schoolClass;
}

ShownDocument PlanRefresher::documentToShow(const Plan& plan,
                                            const std::vector<std::size_t>& marked) const {
    return shownDocument(plan, marked, audience(), look_);
}

void PlanRefresher::showKeptPlan() {
    struct Taken {
        PlanKeeper::Kept kept;
        ShownDocument document;
    };
    auto take = [keeper = keeper_, audience = audience(), look = look_]() mutable {
        Taken taken{keeper.takeKept(), nullptr};
        try {
            if (taken.kept.plan)
                taken.document = shownDocument(taken.kept.plan->plan, {}, audience, look);
        } catch (const std::exception&) {
            // Made again on the window's thread, where a failure is told.
        }
        return taken;
    };
    keeperWork_.start<Taken>(std::move(take), [this](Taken taken) {
        emit keptPlanTaken(showTaken(std::move(taken.kept), std::move(taken.document)));
        refreshAgainIfAsked();
    });
}

bool PlanRefresher::showTaken(PlanKeeper::Kept kept, ShownDocument document) {
    keptPlanNote_ = kept.note;
    if (!kept.plan) {
        if (!keptPlanNote_.empty())
            emit statusChanged(fromBytes(keptPlanNote_), fromBytes(trayToolTip(false, {})));
        return false;
    }
    if (!kept.plan->owner.empty() &&
        kept.plan->owner != refresh_.ownerOf(settings_.settings().access))
        return false;
    keeper_.showing();
    keptPlanShowing_ = true;
    planOwner_ = std::move(kept.plan->owner);
    fetchedAt_ = kept.plan->fetchedAt;
    // An older build kept the page alone: its rows are read with the first
    // refresh, which compares with them.
    kept.plan->plan.rowsRead = kept.plan->rowsKept;
    plan_ = std::make_shared<const Plan>(std::move(kept.plan->plan));
    keptRowsUnread_ = !kept.plan->rowsKept;
    marked_.clear();
    emit planDocumentReady(document ? document : documentToShow(*plan_, {}));
    emit statusChanged(fromBytes(keptPlanStatusLine(*fetchedAt_, clock_())), fromBytes(toolTip()));
    return true;
}

void PlanRefresher::keptPlanShown() {
    if (std::exchange(keptPlanShowing_, false))
        keeper_.shown();
}

void PlanRefresher::refreshPlan() {
    // The kept plan is still being read, or the plan before kept: this
    // refresh follows.
    if (keeperWork_.running()) {
        refreshAgain_ = true;
        return;
    }
    const AccessSettings access = settings_.settings().access;
    const std::string owner = refresh_.ownerOf(access);
    // One refresh at a time. One asked for while a plan is on its way is
    // answered by it, unless the access values changed since it began.
    if (refresh_.running()) {
        if (owner != fetchingFor_)
            refreshAgain_ = true;
        return;
    }
    // The access values changed: the plan before is another's.
    if (!planOwner_.empty() && planOwner_ != owner) {
        plan_.reset();
        marked_.clear();
        planOwner_.clear();
        fetchedAt_.reset();
    }
    fetchingFor_ = owner;
    SourceContext context;
    context.now = clock_();
    context.lookBehind = diagnostics_.request || diagnostics_.pages;
    context.limits = limits_;
    documentLook_ = look_;
    // A plan of many megabytes is marked and joined into its document off
    // the window's thread.
    auto finish = [audience = audience(), look = look_](SourceRefresh::Result& result) {
        result.document =
            shownDocument(*result.outcome.plan, result.changes.marked, audience, look);
    };
    refresh_.start(access, plan_, std::exchange(keptRowsUnread_, false), context, std::move(finish),
                   [this](SourceRefresh::Result result) { planFetched(std::move(result)); });
}

void PlanRefresher::planFetched(SourceRefresh::Result result) {
    // The access values changed while the plan was on its way: it is
    // another's, and theirs is fetched instead.
    if (refresh_.ownerOf(settings_.settings().access) != result.owner) {
        refreshAgain_ = false;
        refreshPlan();
        return;
    }
    // What was asked goes with "-debug", what came and what was made of it
    // with "full".
    const std::vector<std::string>& lookBehind = result.outcome.lookBehind;
    for (std::size_t i = 0; i < lookBehind.size(); ++i)
        if (i == 0 ? diagnostics_.request : diagnostics_.pages)
            emit diagnostic(fromBytes(lookBehind[i]));
    if (result.outcome.plan)
        showNewPlan(std::move(result));
    else
        failRefresh(result.outcome.failure,
                    result.outcome.serverFault     ? std::optional(AccessField::Server)
                    : result.outcome.passwordFault ? std::optional(AccessField::Password)
                                                   : std::nullopt);
    refreshAgainIfAsked();
}

void PlanRefresher::refreshAgainIfAsked() {
    // The access values may have changed meanwhile.
    if (std::exchange(refreshAgain_, false))
        refreshPlan();
}

void PlanRefresher::showNewPlan(SourceRefresh::Result result) {
    plan_ = std::make_shared<const Plan>(std::move(*result.outcome.plan));
    planOwner_ = std::move(result.owner);
    fetchedAt_ = clock_();
    failing_ = false;
    keptPlanNote_.clear();
    // A view that waits for its window to come up may never have laid the
    // kept plan out: it is no longer what the window would show.
    keptPlanShown();
    const PlanChanges& changes = result.changes;
    marked_ = changes.marked;
    // The theme may have changed while the plan was on its way.
    emit planDocumentReady(result.document && documentLook_ == look_
                               ? result.document
                               : documentToShow(*plan_, marked_));
    emit statusChanged({}, fromBytes(toolTip()));
    emit planArrived();
    if (!changes.empty())
        emit planChanged(fromBytes(changeNoticeText(changes)));
    keepAndSave();
}

void PlanRefresher::keepAndSave() {
    // A plan that came while the one before is still being kept (a refresh
    // asked for while the window took the plan) is kept right after it.
    if (keeperWork_.running()) {
        keepAgain_ = true;
        return;
    }
    auto work = [keeper = keeper_, plan = plan_, fetchedAt = *fetchedAt_, owner = planOwner_,
                 audience = audience(), look = look_]() mutable -> std::optional<std::string> {
        try {
            keeper.keep({*plan, fetchedAt, owner});
        } catch (const std::exception&) {
            // A plan that cannot be kept (no memory for its copy) is still
            // shown and saved.
        }
        try {
            if (plan->page.empty())
                keeper.autoSave(planPage(plan->rows, audience, look));
            else
                keeper.autoSave(plan->page);
        } catch (const std::exception& error) {
            return error.what();
        }
        return std::nullopt;
    };
    auto done = [this](std::optional<std::string> failure) {
        if (std::exchange(keepAgain_, false)) {
            keepAndSave();
            return;
        }
        if (failure)
            emit autoSaveFailed(fromBytes(*failure));
        else
            emit refreshSucceeded();
        refreshAgainIfAsked();
    };
    keeperWork_.start<std::optional<std::string>>(std::move(work), std::move(done));
}

void PlanRefresher::failRefresh(const std::string& reason, std::optional<AccessField> faulty) {
    failing_ = true;
    // Nothing to keep yet: a page that says what failed, never the empty
    // plan, which would claim there is nothing on the plan.
    if (!plan_) {
        const std::string page = fetchErrorPage(reason);
        if (diagnostics_.pages)
            emit diagnostic(fromBytes(page));
        emit planDocumentReady(asShown(page));
    }
    std::string line = failureStatusLine(reason, fetchedAt_, clock_());
    if (!plan_ && !keptPlanNote_.empty())
        line = keptPlanNote_ + " " + line;
    emit statusChanged(fromBytes(line), fromBytes(toolTip()));
    if (faulty)
        emit accessFaulty(*faulty);
    emit refreshFailed(fromBytes(reason));
}

std::string PlanRefresher::toolTip() const {
    std::string today;
    if (plan_ && plan_->rowsRead)
        today = todaysSubstitutions(datedSubstitutions(plan_->rows), clock_());
    return trayToolTip(failing_, fetchedAt_, today);
}

} // namespace mirvel
