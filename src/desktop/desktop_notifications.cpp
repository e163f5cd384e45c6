/*
 * Sends balloon tips to the desktop's notification server over D-Bus and keeps the ids it gives
 * back, so that they can be replaced or withdrawn. Plain notifications and those with buttons both
 * go through notify(), which sends the call without waiting for its reply. The reply comes to
 * notified(), which stores the id in open_, or withdraws the notification if closeAll() ran in
 * between. The server's capabilities decide how the body is prepared, and are remembered until
 * another server owns the service.
 */
#include "desktop_notifications.h"

#include "notices/desktop_notification.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <algorithm>
#include <utility>

namespace mirvel {

namespace {

const QString kService = "org.freedesktop.Notifications";
const QString kPath = "/org/freedesktop/Notifications";
const QString kInterface = "org.freedesktop.Notifications";
// How long the one blocking question, the server's capabilities, may take.
constexpr int kCapabilitiesWaitMs = 1000;

QDBusMessage callOf(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

bool DesktopNotifications::available() {
    if (!bus_.isConnected())
        return false;
    const QDBusConnectionInterface* daemon = bus_.interface();
    if (!daemon)
        return false;
    // A server that the bus starts on the first call answers too: on many
    // desktops that is how the notification server comes up.
    return daemon->isServiceRegistered(kService).value() ||
           daemon->activatableServiceNames().value().contains(kService);
}

// Needs a connected bus, because bus_.interface() is null without one. The unique name changes
// when the server restarts or another takes over, so a different owner makes the remembered list
// stale.
const QStringList& DesktopNotifications::capabilities() {
    const QString server = bus_.interface()->serviceOwner(kService).value();
    if (server.isEmpty() || server != askedServer_) {
        // The question also starts a server that is not running yet.
        const QDBusMessage reply =
            bus_.call(callOf("GetCapabilities"), QDBus::Block, kCapabilitiesWaitMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            // Unknown: plain text and no buttons, which every server shows;
            // asked again at the next notification.
            askedServer_.clear();
            capabilities_.clear();
            return capabilities_;
        }
        // Read again after the call: if the call started the server, the owner read above was
        // empty, and storing that would have the question asked again next time.
        askedServer_ = bus_.interface()->serviceOwner(kService).value();
        capabilities_ = reply.arguments().first().toStringList();
    }
    return capabilities_;
}

bool DesktopNotifications::offersActions() {
    // available() must come first: it returns false without a connection, before capabilities()
    // uses the bus interface.
    return available() && capabilities().contains("actions");
}

void DesktopNotifications::show(const QString& title, const QString& text, BalloonKind kind,
                                unsigned displayMs, bool replaceEarlier) {
    notify(title, text, kind, displayMs, replaceEarlier, {});
}

void DesktopNotifications::showWithActions(const QString& title, const QString& text,
                                           const QStringList& actions) {
    // exchange() returns the old value, so the signal is subscribed to only on the first
    // notification with buttons.
    if (!std::exchange(actionsFollowed_, true))
        bus_.connect(kService, kPath, kInterface, "ActionInvoked", this,
                     SLOT(serverInvokedAction(uint, QString)));
    notify(title, text, BalloonKind::Information, kDesktopBalloonMs, true, actions);
}

void DesktopNotifications::serverInvokedAction(uint id, const QString& key) {
    // The signal goes to every client of the server; only ours count.
    if (std::find(open_.begin(), open_.end(), id) != open_.end())
        emit actionInvoked(key);
}

void DesktopNotifications::notify(const QString& title, const QString& text, BalloonKind kind,
                                  unsigned displayMs, bool replaceEarlier,
                                  const QStringList& actions) {
    // Zero replaces nothing and asks for a new notification.
    std::uint32_t replaces = 0;
    if (replaceEarlier && !open_.empty()) {
        replaces = open_.back();
        // The id leaves the list because notified() adds the one from the reply. With open_ at 4,
        // 7 the call replaces 7 and leaves 4; a reply of 7 makes it 4, 7 again, without a
        // duplicate.
        open_.pop_back();
    }
    const DesktopNotification n =
        desktopNotificationFor(title.toStdString(), text.toStdString(), kind, displayMs, replaces,
                               capabilities().contains("body-markup"));
    QDBusMessage call = callOf("Notify");
    call << QString("Mirvel") << uint(n.replacesId) << QString::fromStdString(n.appIcon)
         << QString::fromStdString(n.summary) << QString::fromStdString(n.body) << actions
         << QVariantMap{{"desktop-entry", QString("mirvel")}} << int(n.expireTimeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    // Captured by value as the count at sending. If it is 2 here and closeAll() raises closings_
    // to 3 before the reply, notified() sees the difference.
    const std::uint64_t closings = closings_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, closings](QDBusPendingCallWatcher* w) { notified(w, closings); });
}

void DesktopNotifications::notified(QDBusPendingCallWatcher* call, std::uint64_t closedBefore) {
    // Deferred, since this runs inside the watcher's own finished signal.
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError())
        return;
    if (closedBefore != closings_) {
        // closeAll() could not reach this one, as its id was not in open_ yet.
        close(reply.value());
        return;
    }
    open_.push_back(reply.value());
    emit shown(reply.value());
}

void DesktopNotifications::closeAll() {
    // Counted even when open_ is empty, because a notification may still be waiting for its reply.
    ++closings_;
    for (std::uint32_t id : open_)
        close(id);
    open_.clear();
}

void DesktopNotifications::close(std::uint32_t id) {
    QDBusMessage call = callOf("CloseNotification");
    call << uint(id);
    bus_.asyncCall(call);
}

} // namespace mirvel
