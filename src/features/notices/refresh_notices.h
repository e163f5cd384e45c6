#pragma once

#include "core/notice.h"

#include <QObject>
#include <QString>

namespace mirvel {

// What the program tells the user outside its window: a refresh, as a
// balloon at the tray icon or as the alert, as the notification mode says;
// the welcome of the first start; the test of a mode picked in the options.
class RefreshNotices : public QObject {
    Q_OBJECT
public:
    static constexpr unsigned kBalloonMs = 5000;

    using QObject::QObject;

    NotifyMode mode() const { return mode_; }
    void setMode(NotifyMode mode) { mode_ = mode; }
    // Start-up is over; the refreshes from now on are told.
    void startupFinished() { startupFinished_ = true; }

    // The plan view completed a navigation: a refresh passed the blank page.
    void navigationCompleted();
    void welcome();
    // Shows what a mode looks like, whatever the mode in force.
    void tryMode(NotifyMode mode);

signals:
    void balloonWanted(const QString& title, const QString& text, BalloonKind kind);
    void alertWanted(const QString& header, const QString& text);

private:
    NotifyMode mode_ = NotifyMode::None;
    bool startupFinished_ = false;
};

} // namespace mirvel
