#pragma once

#include "tray/window_placer.h"

#include <QObject>
#include <QPoint>
#include <functional>

class QMenu;
class QWidget;

namespace mirvel {

class InWindowMenu;
class TrayIcon;

// The plan window where the compositor places every window (Wayland): a
// click on the icon shows it where the compositor puts it, a second click,
// Esc or the focus going elsewhere puts it away; where the host asks the
// program for the menu, it opens inside the window at its caption.
class WindowToggle : public QObject, public WindowPlacer {
    Q_OBJECT
public:
    // `captionPoint` tells where in the window the menu opens.
    WindowToggle(QWidget& window, TrayIcon& icon, QMenu& menu,
                 std::function<QPoint()> captionPoint);

    void showOnRequest() override;
    void showRisen() override;
    void trayArrived() override;
    void putAway() override;
    bool inTheWay() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggle();
    void bringUp();
    void openMenuAtCaption();

    QWidget& window_;
    TrayIcon& icon_;
    InWindowMenu& menu_;
    std::function<QPoint()> captionPoint_;
    // Shown by showRisen: there is no tray icon to bring the window back.
    bool withoutTray_ = false;
};

} // namespace mirvel
