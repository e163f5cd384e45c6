#pragma once

namespace mirvel {

// How the plan window comes and goes, chosen once at start by the display
// system: slid out of the tray where the program places its own windows
// (WindowSlide), shown and put away where the compositor places every
// window (WindowToggle). The window asks it; it never asks which one it is.
class WindowPlacer {
public:
    virtual ~WindowPlacer() = default;

    // Shows the window as pointing at the icon does, asked for from outside
    // (a second start, "--show"); it stays up until pointed at.
    virtual void showOnRequest() = 0;
    // Shows the window where there is no tray to bring it.
    virtual void showRisen() = 0;
    // A tray host came after the start: the window goes into the tray.
    virtual void trayArrived() = 0;
    // Puts the window away: "Ausblenden", Esc, the close button, a dialog.
    virtual void putAway() = 0;
    // Whether the window stands on the screen, where a dialog would open.
    virtual bool inTheWay() const = 0;
};

} // namespace mirvel
