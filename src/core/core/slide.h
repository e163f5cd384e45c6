#pragma once

#include <cstdint>

namespace mirvel {

// The slide of the main window. `shown` is how far the window's top edge is
// above the anchor line; after every step the window's top is
// anchor - shown. Integer division truncates towards zero.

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

} // namespace mirvel
