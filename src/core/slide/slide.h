#pragma once

#include <cstdint>
#include <string_view>

namespace mirvel {

// The slide of the main window. `shown` is how far the window's top edge is
// above the anchor line; after every step the window's top is
// anchor - shown (for a tray at the bottom; see SlideEdge). Integer division
// truncates towards zero.

struct SlideStep {
    std::int32_t shown;
    // The step found the slide finished: its timer stops (a slide-in also
    // hands over to the pointer watch). The step still moves the window.
    bool finished;
};

// One step up: a sixteenth of the remaining distance, rounded up, so the
// window rests exactly on the anchor line.
constexpr SlideStep slideInStep(std::int32_t shown, std::int32_t height) {
    const bool finished = shown >= height;
    return {shown + (height - shown + 15) / 16, finished};
}

// One step down: a sixteenth of the height above the line, and a fixed 4
// pixels from 16 pixels on, so the window ends just below the line.
constexpr SlideStep slideOutStep(std::int32_t shown) {
    const bool finished = shown <= 0;
    shown -= shown / 16;
    if (shown <= 16)
        shown -= 4;
    return {shown, finished};
}

inline constexpr std::int32_t kWatchThreshold = 400;

// The pointer watch. The window's region has no right or bottom limit: the
// tray lies below it, so moving down into the taskbar is not leaving.
constexpr bool pointerLeft(std::int32_t px, std::int32_t py, std::int32_t left, std::int32_t top,
                           std::int32_t anchorY) {
    return (px < left || py < top) && anchorY - kWatchThreshold >= top;
}

constexpr bool pointerReturned(std::int32_t px, std::int32_t py, std::int32_t left,
                               std::int32_t top, std::int32_t anchorY) {
    return px > left && py > top && anchorY - kWatchThreshold < top;
}

// Where the tray sits, and so where the window comes from: up out of a tray
// at the bottom of the screen, or down out of one at the top. Dropping down
// mirrors the rise about the pointer's row: the same steps, `shown` rows of
// the window below that row, and the pointer watch turned upside down. Risen,
// the window's last row lies just above the pointer's; dropped, its first
// row lies just below, so the icon stays free for a click either way.
enum class SlideEdge { Bottom, Top };

// A tray in the upper half of the screen is a top tray.
constexpr SlideEdge slideEdgeFor(std::int32_t anchorY, std::int32_t screenTop,
                                 std::int32_t screenHeight) {
    return anchorY - screenTop < screenHeight / 2 ? SlideEdge::Top : SlideEdge::Bottom;
}

constexpr std::int32_t windowTopFor(SlideEdge edge, std::int32_t anchorY, std::int32_t shown,
                                    std::int32_t height) {
    return edge == SlideEdge::Bottom ? anchorY - shown : anchorY + 1 + shown - height;
}

// The anchor line where the whole window, risen or dropped, lies on the
// screen (`screenTop` to `screenBottom`, both rows of it): the pointer's row
// wherever the window fits between it and the screen's edge, else moved in
// (an icon in the middle of a vertical panel). A window taller than the
// screen keeps its caption on it.
constexpr std::int32_t anchorOnScreen(SlideEdge edge, std::int32_t anchorY, std::int32_t height,
                                      std::int32_t screenTop, std::int32_t screenBottom) {
    // Risen, the window's rows run from anchorY - height to anchorY - 1;
    // dropped, from anchorY + 1 to anchorY + height.
    const bool risen = edge == SlideEdge::Bottom;
    const std::int32_t lowest = risen ? screenTop + height : screenTop - 1;
    const std::int32_t highest = risen ? screenBottom + 1 : screenBottom - height;
    if (highest < lowest)
        return lowest;
    return anchorY < lowest ? lowest : anchorY > highest ? highest : anchorY;
}

constexpr bool pointerLeft(SlideEdge edge, std::int32_t px, std::int32_t py, std::int32_t left,
                           std::int32_t top, std::int32_t height, std::int32_t anchorY) {
    return edge == SlideEdge::Bottom ? pointerLeft(px, py, left, top, anchorY)
                                     : pointerLeft(px, -py, left, 1 - top - height, -anchorY);
}

constexpr bool pointerReturned(SlideEdge edge, std::int32_t px, std::int32_t py, std::int32_t left,
                               std::int32_t top, std::int32_t height, std::int32_t anchorY) {
    return edge == SlideEdge::Bottom ? pointerReturned(px, py, left, top, anchorY)
                                     : pointerReturned(px, -py, left, 1 - top - height, -anchorY);
}

// Where the window stands across the screen: at its right edge, or beside
// a tray in the screen's left half (a vertical panel at the left edge, or a
// tray at the left end of a panel). Beside a left tray, moving left, into
// the panel, is not leaving; moving away to the right, past the window, is.
// The pointer watch mirrors about the window's middle column.
enum class SlideSide { Right, Left };

constexpr SlideSide slideSideFor(std::int32_t anchorX, std::int32_t screenLeft,
                                 std::int32_t screenWidth) {
    return anchorX - screenLeft < screenWidth / 2 ? SlideSide::Left : SlideSide::Right;
}

constexpr bool pointerLeft(SlideEdge edge, SlideSide side, std::int32_t px, std::int32_t py,
                           std::int32_t left, std::int32_t top, std::int32_t width,
                           std::int32_t height, std::int32_t anchorY) {
    return side == SlideSide::Right
               ? pointerLeft(edge, px, py, left, top, height, anchorY)
               : pointerLeft(edge, -px, py, 1 - left - width, top, height, anchorY);
}

constexpr bool pointerReturned(SlideEdge edge, SlideSide side, std::int32_t px, std::int32_t py,
                               std::int32_t left, std::int32_t top, std::int32_t width,
                               std::int32_t height, std::int32_t anchorY) {
    return side == SlideSide::Right
               ? pointerReturned(edge, px, py, left, top, height, anchorY)
               : pointerReturned(edge, -px, py, 1 - left - width, top, height, anchorY);
}

// How the window comes and goes. It slides where the program may place its
// own windows and follow the pointer outside them (X11, Windows). A Wayland
// compositor places every window itself and tells a client nothing of the
// pointer elsewhere: there the tray icon's click shows and hides the window,
// wherever the compositor puts it.
enum class WindowPlacement { Slide, Toggle };

// From the name of the platform Qt runs on ("xcb", "wayland", "wayland-egl",
// "windows", "offscreen", ...), not from what the environment suggests.
constexpr WindowPlacement windowPlacementFor(std::string_view platformName) {
    return platformName.substr(0, 7) == "wayland" ? WindowPlacement::Toggle
                                                  : WindowPlacement::Slide;
}

} // namespace mirvel
