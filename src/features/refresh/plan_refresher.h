#pragma once

#include "core/plan_request.h"
#include "net/fetch.h"

#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mirvel {

class Timer;

// The refresh: the access values, the request, the fetch, the cut to the
// plan document, the auto-save and the refresh interval. It fetches through
// the function it is given and reports each outcome; what shows the plan,
// the boxes and the errors listens to its signals.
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
    // Where each new plan document is saved as well; empty for nowhere.
    void setAutoSavePath(std::string path);
    const std::string& autoSavePath() const { return autoSavePath_; }
    // The plan document of the last refresh.
    const std::string& plan() const { return plan_; }

    // Start-up: the stored interval, or the default stored in its place when
    // the stored one is none of the menu's. The position of the interval in
    // kIntervals. Throws when the default cannot be stored.
    std::size_t restoreInterval();
    // The interval chosen in the menu: in force and stored. The same
    // interval as before keeps the running period.
    void chooseInterval(std::int32_t interval);
    // The interval in force, stored.
    void storeInterval() const;

    // One refresh, on request or by the timer.
    void refreshPlan();

signals:
    // A look behind the scenes, shown in a box before the refresh goes on.
    void diagnostic(const QString& text);
    // The new plan document, to be shown before anything else happens.
    void planDocumentReady(const std::string& document);
    // The refresh went through; the update check follows it.
    void refreshed();
    // The refresh could not finish (the auto-save failed); the message says
    // why. The plan is shown already.
    void failed(const QString& message);

private:
    FetchFunction fetch_;
    FetchLimits limits_;
    RefreshDiagnostics diagnostics_;
    Timer* timer_;
    std::string autoSavePath_;
    std::string plan_;
};

} // namespace mirvel
