#pragma once

#include "core/notice.h"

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

signals:
    // The server took a notification and gave it this id.
    void shown(std::uint32_t id);

private:
    void notified(QDBusPendingCallWatcher* call, std::uint64_t closedBefore);
    void close(std::uint32_t id);
    bool bodyIsMarkup();

    QDBusConnection bus_;
    // The ids the server gave to notifications not withdrawn yet.
    std::vector<std::uint32_t> open_;
    // Counts the withdrawals, so that a notification whose id comes back
    // after a withdrawal is withdrawn at once.
    std::uint64_t closings_ = 0;
    // The server whose capabilities were asked, by its unique bus name.
    QString askedServer_;
    bool markup_ = false;
};

} // namespace mirvel
