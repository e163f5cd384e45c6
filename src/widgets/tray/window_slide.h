#pragma once

#include "slide/slide.h"
#include "tray/window_placer.h"

#include <QObject>
#include <QPoint>
#include <cstdint>

class QWidget;

namespace mirvel {

class Timer;
class TrayIcon;

// The slide of a window out of the tray, where the program places its own
// windows (WindowPlacement::Slide). The window's bottom edge rises to the
// anchor line, the pointer's height when it reached the tray icon; from a
// tray at the top of the screen its top edge drops down to that line. A
// pointer watch lets it sink once the pointer has left it; sunk, it hides.
// The three timers and the slide's state are this object's; the window only
// moves, shows and hides as they say.
class WindowSlide : public QObject, public WindowPlacer {
    Q_OBJECT
public:
    // `icon` tells where the tray icon is, and loses its balloon when the
    // window rises.
    WindowSlide(QWidget& window, TrayIcon& icon);

    // The pointer reached the tray icon.
    void pointerAtTray();
    // A click on the icon: the window rises, or stays up, with the keyboard.
    void clickedAtTray();
    void showOnRequest() override;
    // Shows the window in the risen state where there is no tray to point at.
    void showRisen() override;
    void trayArrived() override;
    // Lets the window sink.
    void putAway() override;
    // Risen, rising or sinking.
    bool inTheWay() const override;

    // One tick of each timer.
    void stepSlideIn();
    void stepSlideOut();
    void watchPointer();

    Timer& slideInTimer() { return *slideIn_; }
    Timer& slideOutTimer() { return *slideOut_; }
    Timer& pointerWatch() { return *pointerWatch_; }
    // How far the window has risen above the anchor line.
    std::int32_t shownHeight() const { return shown_; }
    std::int32_t anchorY() const { return anchorY_; }
    // Up out of a tray at the bottom, or down out of one at the top.
    SlideEdge edge() const { return edge_; }
    // At the screen's right edge, or beside a tray at the left.
    SlideSide side() const { return side_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Only a window the user asked for (a click, --show) takes the
    // keyboard.
    void riseFrom(QPoint at, bool takeKeyboard);
    void bringUp(bool takeKeyboard);

    QWidget& window_;
    TrayIcon& icon_;
    Timer* slideIn_;
    Timer* pointerWatch_;
    Timer* slideOut_;
    std::int32_t shown_ = 0;
    std::int32_t anchorY_ = 0;
    SlideEdge edge_ = SlideEdge::Bottom;
    SlideSide side_ = SlideSide::Right;
    // Shown by showRisen: there is no tray icon to bring the window back.
    bool withoutTray_ = false;
    // Shown on request: the pointer watch lets it sink only once the pointer
    // has been on it.
    bool heldUntilPointedAt_ = false;
};

} // namespace mirvel
