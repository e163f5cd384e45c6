#pragma once

#include "notices/notice.h"

#include <cstdint>
#include <string>

namespace mirvel {

// A balloon tip as a call of the desktop's notification service
// (org.freedesktop.Notifications.Notify).
struct DesktopNotification {
    // A themed icon name for the kind; empty for none.
    std::string appIcon;
    std::string summary;
    std::string body;
    // The notification it takes the place of; 0: a new one.
    std::uint32_t replacesId = 0;
    // -1: the server's own display time.
    std::int32_t expireTimeoutMs = -1;
};

// The display time takes over from 10000 ms on the desktop's usual time, as
// with our own balloon. A server that reads markup in the body gets the text
// escaped, so that a "<" in a plan stays a "<".
DesktopNotification desktopNotificationFor(const std::string& title, const std::string& text,
                                           BalloonKind kind, unsigned displayMs,
                                           std::uint32_t replacesId, bool bodyIsMarkup);

// Below this display time a balloon goes after its own time.
inline constexpr unsigned kDesktopBalloonMs = 10000;

} // namespace mirvel
