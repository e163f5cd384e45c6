#include "tray/window_toggle.h"

#include "tray/in_window_menu.h"
#include "tray_icon.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace mirvel {

WindowToggle::WindowToggle(QWidget& window, TrayIcon& icon, QMenu& menu,
                           std::function<QPoint()> captionPoint)
    : QObject(&window), window_(window), icon_(icon), menu_(*new InWindowMenu(window, menu)),
      captionPoint_(std::move(captionPoint)) {
    // The compositor places it. A fixed size keeps it the panel it is:
    // tiling compositors float a window that cannot be resized instead of
    // stretching it over the screen.
    window_.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    window_.setFixedSize(434, 610);
    window_.installEventFilter(this);
    connect(&icon_, &TrayIcon::clicked, this, &WindowToggle::toggle);
    connect(&icon_, &TrayIcon::menuAsked, this, &WindowToggle::openMenuAtCaption);
}

bool WindowToggle::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_)
        return false;
    // The window goes when the user turns to something else, as a panel's
    // popup does; its own menus and dialogs are no such turn. With no tray
    // icon to bring it back it stays.
    if (event->type() == QEvent::ActivationChange && !withoutTray_ && window_.isVisible() &&
        !window_.isActiveWindow() && !QApplication::activePopupWidget() &&
        !QApplication::activeModalWidget())
        window_.hide();
    // Drawn inside the window, it would still be open when the window comes
    // back.
    if (event->type() == QEvent::Hide)
        menu_.close();
    return false;
}

void WindowToggle::toggle() {
    if (window_.isVisible())
        window_.hide();
    else
        bringUp();
}

void WindowToggle::bringUp() {
    icon_.removeBalloon();
    window_.show();
    window_.raise();
    window_.activateWindow();
}

void WindowToggle::openMenuAtCaption() {
    bringUp();
    menu_.openAt(captionPoint_());
}

void WindowToggle::showOnRequest() {
    bringUp();
}

void WindowToggle::showRisen() {
    withoutTray_ = true;
    window_.show();
}

void WindowToggle::trayArrived() {
    withoutTray_ = false;
    window_.hide();
}

void WindowToggle::putAway() {
    window_.hide();
}

bool WindowToggle::inTheWay() const {
    return window_.isVisible();
}

} // namespace mirvel
