/*
 * Checks how a balloon's title, text, kind and display time become the fields of a desktop
 * notification. Each call builds a fresh value and looks at one field, so no notification server
 * has to run and the order of the tests does not matter.
 */
#include "notices/desktop_notification.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(DesktopNotification, KindGivesTheThemedIcon) {
    EXPECT_EQ(desktopNotificationFor("t", "x", BalloonKind::None, 5000, 0, false).appIcon, "");
    EXPECT_EQ(desktopNotificationFor("t", "x", BalloonKind::Information, 5000, 0, false).appIcon,
              "dialog-information");
    EXPECT_EQ(desktopNotificationFor("t", "x", BalloonKind::Warning, 5000, 0, false).appIcon,
              "dialog-warning");
    EXPECT_EQ(desktopNotificationFor("t", "x", BalloonKind::Error, 5000, 0, false).appIcon,
              "dialog-error");
}

TEST(DesktopNotification, DisplayTimeBelowTenSecondsIsItsOwn) {
    EXPECT_EQ(desktopNotificationFor("t", "x", BalloonKind::None, 5000, 0, false).expireTimeoutMs,
              5000);
    EXPECT_EQ(desktopNotificationFor("t", "x", BalloonKind::None, 9999, 0, false).expireTimeoutMs,
              9999);
    // 9999 is the last time passed on as it is; from 10000 the result is -1, which leaves the
    // duration to the notification server.
    EXPECT_EQ(desktopNotificationFor("t", "x", BalloonKind::None, 10000, 0, false).expireTimeoutMs,
              -1)
        << "from 10 s on the desktop's own time";
    EXPECT_EQ(
        desktopNotificationFor("t", "x", BalloonKind::None, 4294967295u, 0, false).expireTimeoutMs,
        -1)
        << "no overflow into a negative time";
}

TEST(DesktopNotification, MarkupServersGetTheTextEscaped) {
    const std::string text = "Mathe <Raum 3> & Physik";
    // The ampersand may be escaped only once: handled after the angle bracket, it would turn &lt;
    // into &amp;lt;.
    EXPECT_EQ(desktopNotificationFor("a<b", text, BalloonKind::None, 5000, 0, true).body,
              "Mathe &lt;Raum 3&gt; &amp; Physik");
    EXPECT_EQ(desktopNotificationFor("a<b", text, BalloonKind::None, 5000, 0, true).summary, "a<b")
        << "the summary is plain text";
    EXPECT_EQ(desktopNotificationFor("a<b", text, BalloonKind::None, 5000, 0, false).body, text);
}

TEST(DesktopNotification, ReplacesTheNotificationItIsGiven) {
    EXPECT_EQ(desktopNotificationFor("t", "x", BalloonKind::None, 5000, 17, false).replacesId, 17u);
    // An id of 0 means that nothing is replaced and a new notification appears.
    EXPECT_EQ(desktopNotificationFor("t", "x", BalloonKind::None, 5000, 0, false).replacesId, 0u);
}

} // namespace
} // namespace mirvel
