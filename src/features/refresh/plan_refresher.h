#pragma once

#include "net/fetch.h"
#include "plan/plan_changes.h"
#include "plan/refresh_status.h"
#include "qtcore/background_fetch.h"
#include "service/plan_request.h"
#include "text/encoding.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirvel {

class Timer;

// The refresh: the access values, the request, the fetch, the cut to the
// plan document, the auto-save, the kept plan and the refresh interval. It
// fetches through the function it is given and reports each outcome; what
// shows the plan, the boxes and the errors listens to its signals.
//
// A failed fetch is told as a failure: the last good plan stays on the
// screen, in the auto-save file and in the cache, and the status line says
// since when it is not fresh.
class PlanRefresher : public QObject {
    Q_OBJECT
public:
    explicit PlanRefresher(FetchFunction fetch, QObject* parent = nullptr);
    ~PlanRefresher() override;

    // The timer of the automatic refresh; its interval is the refresh
    // interval, 0 for none.
    Timer& timer() { return *timer_; }
    void setFetchLimits(const FetchLimits& limits) { limits_ = limits; }
    void setDiagnostics(RefreshDiagnostics diagnostics) { diagnostics_ = diagnostics; }
    // The time of the moment; tests set a clock of their own.
    void setClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }
    // Where each new plan document is saved as well; empty for nowhere.
    void setAutoSavePath(std::string path);
    const std::string& autoSavePath() const { return autoSavePath_; }
    // The last good plan document; empty before the first.
    const std::string& plan() const { return plan_; }
    // Whether the last refresh failed.
    bool failing() const { return failing_; }
    // Whether the last good plan came from this machine or the local
    // network: then its images may too.
    bool serviceLocal() const { return serviceLocal_; }

    // Start-up: the plan kept from an earlier run, shown with its age until
    // the first refresh. False when there is none, when it was fetched for
    // other access values (another school, user or class), when
    // it is damaged, or
    // when the last start ended while it was shown (a plan that takes the
    // program down is not shown twice); the line above the plan then says
    // why until a plan is shown. The kept plan counts as being shown until
    // keptPlanShown().
    bool showKeptPlan();
    // The kept plan is on the screen: it did the program no harm.
    void keptPlanShown();

    // Start-up: the stored interval, or the default stored in its place when
    // the stored one is none of the menu's. The position of the interval in
    // kIntervals. Throws when the default cannot be stored.
    std::size_t restoreInterval();
    // The interval chosen in the menu: in force and stored. The same
    // interval as before keeps the running period.
    void chooseInterval(std::int32_t interval);
    // The interval in force, stored.
    void storeInterval() const;

    // One refresh, on request or by the timer. A plan of other access values
    // than those in force now is no plan any more: never shown, compared or
    // saved as the current one. The fetch runs off the window's thread; what
    // follows it happens when it ends, unless the plan changed: then once the
    // plans are compared, in the same order. A refresh asked for while the
    // plan is on its way is that fetch, unless the access values changed; one
    // asked for while the plans are compared runs after it.
    void refreshPlan();
    // From the request to the end of what follows the fetch.
    bool refreshing() const { return fetch_.running() || comparing_; }
    // The plan came and differs: it is compared with the one before.
    bool comparing() const { return comparing_; }

signals:
    // A look behind the scenes, shown in a box before the refresh goes on.
    void diagnostic(const QString& text);
    // A document to show, before anything else happens: the new plan, or
    // the error page while there is no plan at all. The rows that are new
    // since the plan before are marked in it, and it is in UTF-8 where the
    // answer declared its code page; the plan itself, saved and cached, is
    // neither.
    void planDocumentReady(const std::string& document);
    // The line above the plan (empty: none) and the tray icon's tooltip.
    void statusChanged(const QString& line, const QString& toolTip);
    // What today holds is known for a new plan: the tooltip says it.
    void toolTipChanged(const QString& toolTip);
    void fetchSucceeded();
    // The rows of the new plan differ from those of the plan before it (the
    // kept plan too): what changed, in words.
    void planChanged(const QString& whatChanged);
    // The fetch failed; the reason in words, without a full stop.
    void fetchFailed(const QString& reason);
    // The refresh is over without an error; the update check follows it.
    void refreshed();
    // The refresh could not finish (the auto-save failed); the message says
    // why. The plan is shown already.
    void failed(const QString& message);

private:
    // A fetched plan document and what the answer said of it.
    struct NewPlan {
        std::string document;
        std::string owner;
        Charset charset;
        bool localPeer;
    };
    void showNewPlan(NewPlan plan, const PlanChanges& changes);
    void planFetched(FetchResult fetched, const std::string& maskedRequest);
    void refreshAgainIfAsked();
    void failRefresh(const std::string& reason);
    // Reads the plan's dated rows off the window's thread, for the tooltip.
    void readDatedSubstitutions();
    std::string toolTip() const;

    FetchLimits limits_;
    RefreshDiagnostics diagnostics_;
    Timer* timer_;
    std::function<std::time_t()> clock_;
    std::string autoSavePath_;
    std::string plan_;
    std::optional<std::time_t> fetchedAt_;
    // Whose plan plan_ is (planOwner); empty for one kept by an older build.
    std::string planOwner_;
    // What the answer said the plan's code page is; the kept plan's is not
    // known.
    Charset planCharset_ = Charset::Undeclared;
    bool serviceLocal_ = false;
    bool failing_ = false;
    // Why there is no kept plan on the screen, said until a plan is.
    std::string keptPlanNote_;
    // The current plan's dated rows; which reading of them is the latest.
    std::vector<DatedSubstitution> dated_;
    std::uint64_t datedReading_ = 0;
    bool comparing_ = false;
    bool refreshAgain_ = false;
    std::atomic<bool> ending_ = false;
    QThreadPool comparer_;
    // Whose plan the fetch under way brings.
    std::string fetchingFor_;
    // Gone first: what a fetch says on its way back needs the rest.
    BackgroundFetch fetch_;
};

} // namespace mirvel
