#pragma once

#include "balloon_tip.h"
#include "desktop_notifications.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

class QMenu;

namespace mirvel {

// The program's icon in the notification area: icon, tooltip, the popup menu
// on a right click, and a pointer-movement event.
//
// Where Qt draws the icon itself (an embedded tray window, as on X11 hosts),
// the pointer's entering and moving come as events of that window and cost
// nothing while the pointer is elsewhere. Where the host only tells the
// icon's rectangle, a cheap poll finds the pointer in it; where it tells
// nothing (StatusNotifierItem hosts), a left click counts as the pointer
// reaching the icon. Without a tray host the program goes on without an
// icon, and the icon appears when a host starts.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    static constexpr int kPointerPollMs = 100;
    static constexpr int kHostWatchMs = 1000;

    explicit TrayIcon(QObject* parent = nullptr);

    void setIcon(const QIcon& icon) { tray_.setIcon(icon); }
    void setToolTip(const QString& hint) { tray_.setToolTip(hint); }
    QString toolTip() const { return tray_.toolTip(); }
    void setPopupMenu(QMenu* menu) { tray_.setContextMenu(menu); }
    void setActive(bool active);
    // The icon's rectangle on the screen; empty while the host has not told it.
    QRect geometry() const { return tray_.geometry(); }

    // Shows a balloon tip: the title cut to 63 characters, the text to 255,
    // an icon of the kind; as a desktop notification where a notification
    // server runs, else as our own balloon at the icon. Empty title and text
    // remove the balloon instead. Below 10000 ms the balloon goes after the
    // display time; from 10000 ms on after the desktop's usual time.
    void showBalloon(const QString& title, const QString& text, BalloonKind kind,
                     unsigned displayMs, bool replaceEarlier);
    void removeBalloon();
    const BalloonTip& balloon() const { return balloon_; }
    // Balloons go to the desktop's notification server.
    bool showsNotifications() { return notifications_.available(); }

    // Started without a tray host: watches for one (the tray selection, the
    // StatusNotifierWatcher) and says when one is there.
    void watchForHost();

signals:
    void pointerMoved();
    // A left click on the icon, or the host's "Activate".
    void clicked();
    // The host asks the program to open its menu itself: a right click where
    // the host shows no exported menu (swaybar, for one).
    void menuAsked();
    void hostAppeared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choosePointerSource();
    void poll();
    void activated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon tray_;
    BalloonTip balloon_;
    DesktopNotifications notifications_;
    QTimer balloonTimer_;
    QTimer poll_;
    QTimer hostWatch_;
    QPoint lastPointer_;
};

} // namespace mirvel
