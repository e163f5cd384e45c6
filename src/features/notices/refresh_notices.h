#pragma once

#include "notices/notice.h"

#include <QObject>
#include <QString>

namespace mirvel {

// What the program tells the user outside its window: a refresh, or in the
// modes for changes only a changed plan, as a balloon at the tray icon or as
// the alert, as the notification mode says;
// the welcome of the first start; the test of a mode picked in the options.
// A failed refresh is told once for a run of failures, not at every tick;
// the next refresh that works is told as a success again.
class RefreshNotices : public QObject {
    Q_OBJECT
public:
    static constexpr unsigned kBalloonMs = 5000;

    using QObject::QObject;

    NotifyMode mode() const { return mode_; }
    void setMode(NotifyMode mode) { mode_ = mode; }
    // Start-up is over; the refreshes from now on are told.
    void startupFinished() { startupFinished_ = true; }

    void refreshSucceeded();
    // In the modes for changes only, the only news of a good refresh. Told
    // from the first refresh on: it compares with the plan of the last run.
    void planChanged(const QString& whatChanged);
    // The reason in words, without a full stop.
    void refreshFailed(const QString& reason);
    void welcome();
    // Shows what a mode looks like, whatever the mode in force.
    void tryMode(NotifyMode mode);

signals:
    void balloonWanted(const QString& title, const QString& text, BalloonKind kind);
    void alertWanted(const QString& header, const QString& text);

private:
    // Told as the mode says; whether it was told.
    bool tell(const QString& header, const QString& text, BalloonKind kind);

    NotifyMode mode_ = NotifyMode::None;
    bool startupFinished_ = false;
    bool failureTold_ = false;
};

} // namespace mirvel
