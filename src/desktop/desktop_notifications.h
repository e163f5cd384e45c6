#pragma once

#include "notices/notice.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

class QDBusPendingCallWatcher;

namespace mirvel {

// Balloon tips as notifications of the desktop, through the freedesktop
// Notifications service on the session bus, where a server answers. Unlike
// the old tray balloons they can be replaced and withdrawn.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);

    // A notification server owns the service now, or the bus starts one on
    // demand. Asked at every balloon, so that a server started or ended
    // later is followed.
    bool available();
    // Sends a notification; `replaceEarlier` puts it in the place of the last
    // one still open. Never waits for the server.
    void show(const QString& title, const QString& text, BalloonKind kind, unsigned displayMs,
              bool replaceEarlier);
    // Withdraws every notification of ours that may still show.
    void closeAll();

    // The server shows buttons on a notification.
    bool offersActions();
    // A notification with buttons, `actions` as pairs of key and label, in
    // the place of the last one still open; the server's own display time.
    void showWithActions(const QString& title, const QString& text, const QStringList& actions);

signals:
    // The server took a notification and gave it this id.
    void shown(std::uint32_t id);
    // A button of one of ours was pressed.
    void actionInvoked(const QString& key);

private slots:
    void serverInvokedAction(uint id, const QString& key);

private:
    void notify(const QString& title, const QString& text, BalloonKind kind, unsigned displayMs,
                bool replaceEarlier, const QStringList& actions);
    void notified(QDBusPendingCallWatcher* call, std::uint64_t closedBefore);
    void close(std::uint32_t id);
    // What the server can do ("body-markup", "actions", ...), asked once for
    // each server.
    const QStringList& capabilities();

    QDBusConnection bus_;
    // The ids the server gave to notifications not withdrawn yet.
    std::vector<std::uint32_t> open_;
    // Counts the withdrawals, so that a notification whose id comes back
    // after a withdrawal is withdrawn at once.
    std::uint64_t closings_ = 0;
    // The server whose capabilities were asked, by its unique bus name.
    QString askedServer_;
    QStringList capabilities_;
    bool actionsFollowed_ = false;
};

} // namespace mirvel
