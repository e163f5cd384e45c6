#pragma once

#include "config/settings.h"
#include "net/fetch.h"
#include "plan/plan_model.h"
#include "plan/plan_page.h"
#include "qtcore/background_work.h"
#include "refresh/plan_keeper.h"
#include "refresh/refresh_schedule.h"
#include "refresh/source_refresh.h"
#include "service/plan_request.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mirvel {

// A document as the window is handed it: every line ended by CR LF, and
// shared, so that a plan of many megabytes is not copied on the window's
// thread.
using ShownDocument = std::shared_ptr<const std::string>;

// The refresh of the plan, from its schedule to what the window shows: the
// source of the stored settings brings the plan (SourceRefresh), which is
// compared with the one before, shown, kept for the next start and saved
// (PlanKeeper). What shows the plan, the boxes and the errors listens to
// its signals; it knows no protocol.
//
// A failed refresh is told as a failure: the last good plan stays on the
// screen, in the auto-save file and in the cache, and the status line says
// since when it is not fresh.
class PlanRefresher : public QObject {
    Q_OBJECT
public:
    PlanRefresher(FetchFunction fetch, SettingsStore& settings, QObject* parent = nullptr);

    RefreshSchedule& schedule() { return schedule_; }
    PlanKeeper& keeper() { return keeper_; }
    void setFetchLimits(const FetchLimits& limits) { limits_ = limits; }
    void setDiagnostics(RefreshDiagnostics diagnostics) { diagnostics_ = diagnostics; }
    // The time of the moment; tests set a clock of their own.
    void setClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

    // The last good plan; none before the first.
    const Plan* plan() const { return plan_.get(); }
    // The last good plan as it is saved: its page byte for byte, or the page
    // made from its rows where its source has none; empty before the first.
    std::string pageToSave() const;
    // The colours of the page made from a plan's rows; a plan shown as such
    // a page is shown again in them.
    void setPageLook(const PlanPageLook& look);
    // Whether the last refresh failed.
    bool failing() const { return failing_; }
    // Whether the last good plan came from this machine or the local
    // network: then its images may too.
    bool serviceLocal() const { return plan_ && plan_->localPeer; }

    // Start-up: the plan kept from an earlier run, shown with its age until
    // the first refresh; read, and its document made, off the window's
    // thread, so that a plan kept of many megabytes does not hold the start
    // up. keptPlanTaken then says whether it is shown: not when there is
    // none, when it was fetched for other access values, when it is
    // damaged, or when the last start ended while it was shown; the line
    // above the plan then says why until a plan is shown. The kept plan
    // counts as being shown until keptPlanShown(). A refresh asked for
    // meanwhile follows it.
    void showKeptPlan();
    // The kept plan is on the screen: it did the program no harm. A plan
    // fetched in its place before it was laid out says the same.
    void keptPlanShown();

    // One refresh, on request or when due. A plan of other access values
    // than those in force now is no plan any more: never shown, compared or
    // saved as the current one. What follows the fetch is told when it ends,
    // on the window's thread; the document to show is made, and the plan
    // kept and saved, off it. A refresh asked for while a plan is on its
    // way is that refresh, unless the access values changed meanwhile; one
    // asked for while the plan is being kept and saved follows that.
    void refreshPlan();
    // From the request to the end of what follows it.
    bool refreshing() const { return refresh_.running() || keeperWork_.running(); }

signals:
    // A look behind the scenes, shown in a box before the refresh goes on.
    void diagnostic(const QString& text);
    // A document to show, before anything else happens: the new plan, or
    // the error page while there is no plan at all. The rows that are new
    // since the plan before are marked in it, and it is in UTF-8 where the
    // answer declared its code page; the plan itself, saved and cached, is
    // neither.
    void planDocumentReady(const ShownDocument& document);
    // The line above the plan (empty: none) and the tray icon's tooltip.
    void statusChanged(const QString& line, const QString& toolTip);
    // What today holds became known later: the tooltip says it.
    void toolTipChanged(const QString& toolTip);
    // A plan came and is shown.
    void planArrived();
    // The rows of the new plan differ from those of the plan before it (the
    // kept plan too): what changed, in words.
    void planChanged(const QString& whatChanged);
    // The refresh is over and the plan kept and saved.
    void refreshSucceeded();
    // What showKeptPlan() found: whether a kept plan is shown.
    void keptPlanTaken(bool shown);
    // No plan came; the reason in words, without a full stop.
    void refreshFailed(const QString& reason);
    // No plan came since the stored server is no address or the stored
    // password cannot be read; the options mend the field. Said after the
    // status line and before refreshFailed.
    void accessFaulty(AccessField field);
    // The plan is shown, but it could not be saved; the message says why.
    void autoSaveFailed(const QString& message);

private:
    bool showTaken(PlanKeeper::Kept kept, ShownDocument document);
    void planFetched(SourceRefresh::Result result);
    void showNewPlan(SourceRefresh::Result result);
    // The new plan kept for the next start and saved to the auto-save file,
    // off the window's thread; then the refresh is over.
    void keepAndSave();
    void failRefresh(const std::string& reason, std::optional<AccessField> faulty = {});
    void refreshAgainIfAsked();
    // The plan as the window shows it, the rows at `marked` marked.
    ShownDocument documentToShow(const Plan& plan, const std::vector<std::size_t>& marked) const;
    // Whose plan a page made from rows names.
    std::string audience() const;
    std::string toolTip() const;

    SettingsStore& settings_;
    RefreshSchedule schedule_;
    PlanKeeper keeper_;
    FetchLimits limits_;
    RefreshDiagnostics diagnostics_;
    std::function<std::time_t()> clock_;
    std::shared_ptr<const Plan> plan_;
    // The rows marked new or changed until the next refresh.
    std::vector<std::size_t> marked_;
    PlanPageLook look_;
    // The look the document of the plan on its way is made in.
    PlanPageLook documentLook_;
    std::optional<std::time_t> fetchedAt_;
    // Whose plan plan_ is; empty for one kept by an older build.
    std::string planOwner_;
    bool failing_ = false;
    // Why there is no kept plan on the screen, said until a plan is.
    std::string keptPlanNote_;
    // The kept plan came without its rows, which the first refresh reads.
    bool keptRowsUnread_ = false;
    // The kept plan is marked as being shown.
    bool keptPlanShowing_ = false;
    bool refreshAgain_ = false;
    // A newer plan waits to be kept.
    bool keepAgain_ = false;
    // Whose plan the refresh under way brings.
    std::string fetchingFor_;
    // Gone first: what a refresh says on its way back needs the rest. A
    // plan being kept is kept whole before the program ends.
    SourceRefresh refresh_;
    // The kept plan read at the start, each new plan kept and saved.
    BackgroundWork keeperWork_;
};

} // namespace mirvel
