#include "tray_icon.h"

#include "notices/desktop_notification.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace mirvel {

namespace {

constexpr int kBalloonTitleLimit = 63;
constexpr int kBalloonTextLimit = 255;

// The window Qt embeds in X11 tray hosts for an icon it draws itself. It is
// re-created when the host restarts, so it is recognised by its class.
bool isEmbeddedTrayWindow(const QObject* object) {
    return object->isWidgetType() &&
           qstrcmp(object->metaObject()->className(), "QSystemTrayIconSys") == 0;
}

bool embeddedTrayWindowExists() {
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (isEmbeddedTrayWindow(w))
            return true;
    return false;
}

} // namespace

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {
    balloonTimer_.setSingleShot(true);
    connect(&balloonTimer_, &QTimer::timeout, this, &TrayIcon::removeBalloon);
    poll_.setInterval(kPointerPollMs);
    connect(&poll_, &QTimer::timeout, this, &TrayIcon::poll);
    connect(&tray_, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
    hostWatch_.setInterval(kHostWatchMs);
    connect(&hostWatch_, &QTimer::timeout, this, [this] {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return;
        hostWatch_.stop();
        // The icon goes to the new host; its place is told a moment later.
        setActive(tray_.isVisible());
        emit hostAppeared();
    });
    qApp->installEventFilter(this);
}

void TrayIcon::watchForHost() {
    hostWatch_.start();
}

void TrayIcon::setActive(bool active) {
    tray_.setVisible(active);
    poll_.stop();
    // The host tells the icon's place a moment after it took the icon.
    if (active)
        QTimer::singleShot(2000, this, &TrayIcon::choosePointerSource);
}

void TrayIcon::choosePointerSource() {
    if (tray_.isVisible() && !embeddedTrayWindowExists() && !tray_.geometry().isEmpty())
        poll_.start();
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((type == QEvent::Enter || type == QEvent::MouseMove) && isEmbeddedTrayWindow(watched)) {
        // Movements inside the icon count too, not only the entering.
        static_cast<QWidget*>(watched)->setMouseTracking(true);
        emit pointerMoved();
    }
    return false;
}

void TrayIcon::poll() {
    const QRect rect = tray_.geometry();
    if (rect.isEmpty())
        return;
    const QPoint pointer = QCursor::pos();
    // A resting pointer is no movement.
    if (rect.contains(pointer) && pointer != lastPointer_)
        emit pointerMoved();
    lastPointer_ = pointer;
}

void TrayIcon::showBalloon(const QString& title, const QString& text, BalloonKind kind,
                           unsigned displayMs, bool replaceEarlier) {
    if (title.isEmpty() && text.isEmpty()) {
        removeBalloon();
        return;
    }
    if (notifications_.available()) {
        balloon_.hide();
        notifications_.show(title.left(kBalloonTitleLimit), text.left(kBalloonTextLimit), kind,
                            displayMs, replaceEarlier);
    } else {
        if (replaceEarlier)
            removeBalloon();
        balloon_.showAt(tray_.geometry(), title.left(kBalloonTitleLimit),
                        text.left(kBalloonTextLimit), kind);
    }
    balloonTimer_.start(int(displayMs < kDesktopBalloonMs ? displayMs : kDesktopBalloonMs));
}

void TrayIcon::removeBalloon() {
    balloonTimer_.stop();
    balloon_.hide();
    notifications_.closeAll();
}

void TrayIcon::activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Context && !embeddedTrayWindowExists()) {
        // The embedded icon opens the menu itself; a host that asks is one
        // that shows no exported menu.
        emit menuAsked();
        return;
    }
    if (reason != QSystemTrayIcon::Trigger)
        return;
    emit clicked();
    if (tray_.geometry().isEmpty())
        emit pointerMoved();
}

} // namespace mirvel
