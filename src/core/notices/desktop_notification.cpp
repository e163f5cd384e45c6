/*
 * Fills in the notification call from a balloon's parts: kind, markup and display time are
 * translated, the rest is passed on as given.
 */
#include "notices/desktop_notification.h"

#include "text/encoding.h"

namespace mirvel {

namespace {

std::string iconNameOf(BalloonKind kind) {
    switch (kind) {
    case BalloonKind::Information:
        return "dialog-information";
    case BalloonKind::Warning:
        return "dialog-warning";
    case BalloonKind::Error:
        return "dialog-error";
    case BalloonKind::None:
        break;
    }
    return {};
}

} // namespace

DesktopNotification desktopNotificationFor(const std::string& title, const std::string& text,
                                           BalloonKind kind, unsigned displayMs,
                                           std::uint32_t replacesId, bool bodyIsMarkup) {
    DesktopNotification n;
    n.appIcon = iconNameOf(kind);
    n.summary = title;
    n.body = bodyIsMarkup ? escapedHtml(text) : text;
    n.replacesId = replacesId;
    // A time of 5000 is sent as it is, while 10000 becomes -1. The comparison comes first, so the
    // cast to a signed number sees values below 10000 alone.
    n.expireTimeoutMs = displayMs < kDesktopBalloonMs ? std::int32_t(displayMs) : -1;
    return n;
}

} // namespace mirvel
