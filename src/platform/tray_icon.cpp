/*
 * Emits OnMouseMove while the icon is active, by comparing the pointer with the icon's rectangle
 * at each tick of poll_. Where the platform reports no rectangle, polling can find nothing and a
 * plain click emits the signal instead.
 */
#include "tray_icon.h"

#include <QCursor>

namespace mirvel {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {
    poll_.setInterval(kPointerPollMs);
    connect(&poll_, &QTimer::timeout, this, &TrayIcon::poll);
    connect(&tray_, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
}

void TrayIcon::setActive(bool active) {
    tray_.setVisible(active);
    if (active)
        poll_.start();
    else
        poll_.stop();
}

void TrayIcon::poll() {
    const QRect rect = tray_.geometry();
    if (rect.isEmpty())
        return;
    const QPoint pointer = QCursor::pos();
    // A resting pointer is no movement.
    if (rect.contains(pointer) && pointer != lastPointer_)
        emit OnMouseMove();
    // Updated outside the icon too, so that a pointer leaving and coming back to the same spot
    // counts as moved.
    lastPointer_ = pointer;
}

void TrayIcon::activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger && tray_.geometry().isEmpty())
        emit OnMouseMove();
}

} // namespace mirvel
