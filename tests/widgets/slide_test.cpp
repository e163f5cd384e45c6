#include "program/fixture.h"
#include "qtcore/timer.h"
#include "tray/window_slide.h"
#include "tray_icon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace mirvel {
namespace {

// The slide of a window as the plan window has it. The handlers are called
// directly, tick by tick; the test never serves the event loop in between,
// so the live timers add no ticks of their own.
class Slide : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        screen = QGuiApplication::primaryScreen()->geometry();
        window.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::BypassWindowManagerHint);
        window.resize(434, 610);
        window.move(screen.width() - 434, 155);
    }
    void pointAt(int x, int y) { QCursor::setPos(x, y); }
    // Runs ticks of a slide timer's handler while its timer is enabled.
    int run(Timer& timer, void (WindowSlide::*tick)()) {
        int ticks = 0;
        while (timer.isEnabled() && ticks < 1000) {
            (slide->*tick)();
            ++ticks;
        }
        return ticks;
    }

    QWidget window;
    TrayIcon icon;
    // The window's child.
    WindowSlide* slide = new WindowSlide(window, icon);
    QRect screen;
};

// Without a tray the window shows at once, risen: the pointer entering it
// changes nothing, and leaving it lets it sink below its own bottom edge.
TEST_F(Slide, WithoutATrayTheWindowStartsRisenAndStaysOnTheScreen) {
    const int top = window.y();
    slide->showRisen();
    EXPECT_EQ(slide->anchorY(), top + window.height());
    pointAt(10, 10);
    slide->watchPointer();
    EXPECT_FALSE(slide->slideOutTimer().isEnabled()) << "whole until pointed at";
    pointAt(window.x() + 100, top + 100);
    slide->watchPointer();
    EXPECT_FALSE(slide->slideInTimer().isEnabled());
    EXPECT_FALSE(slide->slideOutTimer().isEnabled());
    EXPECT_EQ(window.y(), top);

    pointAt(window.x() - 50, top + 100);
    slide->watchPointer();
    ASSERT_TRUE(slide->slideOutTimer().isEnabled());
    run(slide->slideOutTimer(), &WindowSlide::stepSlideOut);
    EXPECT_GT(window.y(), top + window.height());

    // Back into the strip that still shows: up again to where it was.
    EXPECT_TRUE(slide->pointerWatch().isEnabled());
    pointAt(window.x() + 100, window.y() + 2);
    slide->watchPointer();
    ASSERT_TRUE(slide->slideInTimer().isEnabled());
    run(slide->slideInTimer(), &WindowSlide::stepSlideIn);
    EXPECT_EQ(window.y(), top);
}

TEST_F(Slide, WithoutATrayAPassOverTheWindowBetweenTwoLooksCountsAsPointingAtIt) {
    slide->showRisen();
    const int top = window.y();
    pointAt(10, 10);
    slide->watchPointer();
    QEvent entered(QEvent::Enter);
    QCoreApplication::sendEvent(&window, &entered);
    pointAt(window.x() - 50, top + 100);
    slide->watchPointer();
    EXPECT_TRUE(slide->slideOutTimer().isEnabled());
}

TEST_F(Slide, PointingAtTheTrayRaisesTheWindowFromThePointersHeight) {
    const int anchor = screen.bottom() - 12;
    pointAt(screen.right() - 10, anchor);
    icon.showBalloon("t", "x", BalloonKind::Information, 5000, true);
    slide->pointerAtTray();
    EXPECT_FALSE(icon.balloon().isVisible()) << "pointing removes the balloon";
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(slide->anchorY(), anchor);
    EXPECT_EQ(window.y(), anchor);
    EXPECT_EQ(window.x(), screen.width() - 434);
    EXPECT_TRUE(slide->slideInTimer().isEnabled());
    EXPECT_FALSE(slide->pointerWatch().isEnabled());

    EXPECT_EQ(run(slide->slideInTimer(), &WindowSlide::stepSlideIn), 67);
    EXPECT_EQ(slide->shownHeight(), 610);
    EXPECT_EQ(window.y() + window.height(), anchor) << "bottom edge on the anchor line";
    EXPECT_TRUE(slide->pointerWatch().isEnabled());

    // Up: pointing again changes nothing.
    pointAt(screen.right() - 10, anchor - 50);
    slide->pointerAtTray();
    EXPECT_EQ(slide->anchorY(), anchor);
    EXPECT_FALSE(slide->slideInTimer().isEnabled());
}

// Wherever the window was, it rises at the right edge of the screen that
// holds the tray.
TEST_F(Slide, RisesAtTheRightEdgeOfTheTraysScreen) {
    window.move(5, window.y());
    pointAt(screen.right() - 10, screen.bottom() - 12);
    slide->pointerAtTray();
    EXPECT_EQ(window.x(), screen.x() + screen.width() - window.width());
}

// Asked for from elsewhere (a second start, --show) the window rises and
// stays up, wherever the pointer is, until it has been pointed at.
TEST_F(Slide, ShownOnRequestItStaysUpUntilPointedAt) {
    pointAt(10, 10);
    slide->showOnRequest();
    ASSERT_TRUE(slide->slideInTimer().isEnabled());
    run(slide->slideInTimer(), &WindowSlide::stepSlideIn);
    EXPECT_EQ(slide->shownHeight(), window.height());
    slide->watchPointer();
    EXPECT_FALSE(slide->slideOutTimer().isEnabled()) << "not pointed at yet";

    pointAt(window.x() + 100, window.y() + 100);
    slide->watchPointer();
    pointAt(window.x() - 50, window.y() + 100);
    slide->watchPointer();
    EXPECT_TRUE(slide->slideOutTimer().isEnabled()) << "left after being pointed at";

    // Sinking, asked again: up again.
    slide->stepSlideOut();
    slide->showOnRequest();
    EXPECT_FALSE(slide->slideOutTimer().isEnabled());
    EXPECT_TRUE(slide->slideInTimer().isEnabled());
}

// Without a tray, --show brings back what has sunk of the window, whole,
// and it stays up with the keyboard until it has been pointed at.
TEST_F(Slide, WithoutATrayShownOnRequestItRisesWholeAndStays) {
    slide->showRisen();
    const int top = window.y();
    pointAt(10, 10);
    slide->putAway();
    run(slide->slideOutTimer(), &WindowSlide::stepSlideOut);
    ASSERT_GT(window.y(), top);
    slide->showOnRequest();
    ASSERT_TRUE(slide->slideInTimer().isEnabled());
    run(slide->slideInTimer(), &WindowSlide::stepSlideIn);
    EXPECT_EQ(window.y(), top);
    slide->watchPointer();
    EXPECT_FALSE(slide->slideOutTimer().isEnabled()) << "not pointed at yet";
}

// Started without a tray, the window shows risen; a tray host that comes
// later takes it: down and hidden, no strip of it left on the screen.
TEST_F(Slide, ATrayThatComesLaterTakesTheWindow) {
    slide->showRisen();
    slide->trayArrived();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(slide->shownHeight(), 0);
    EXPECT_FALSE(slide->pointerWatch().isEnabled());
    // From now on the tray brings it, as at any start with a tray.
    pointAt(screen.right() - 10, screen.bottom() - 12);
    slide->pointerAtTray();
    EXPECT_TRUE(slide->slideInTimer().isEnabled());
    run(slide->slideInTimer(), &WindowSlide::stepSlideIn);
    pointAt(window.x() - 50, window.y() + 100);
    slide->watchPointer();
    run(slide->slideOutTimer(), &WindowSlide::stepSlideOut);
    EXPECT_FALSE(window.isVisible()) << "sunk into the tray, not left as a strip";
}

TEST_F(Slide, AusblendenSinksTheWindowBelowTheAnchorLine) {
    const int anchor = screen.bottom() - 12;
    pointAt(screen.right() - 10, anchor);
    slide->pointerAtTray();
    run(slide->slideInTimer(), &WindowSlide::stepSlideIn);
    slide->putAway();
    EXPECT_FALSE(slide->pointerWatch().isEnabled());
    EXPECT_EQ(run(slide->slideOutTimer(), &WindowSlide::stepSlideOut), 69);
    EXPECT_EQ(slide->shownHeight(), -4);
    EXPECT_EQ(window.y(), anchor + 4);
    EXPECT_FALSE(window.isVisible()) << "sunk, nothing of it stays over the tray";

    // Down: once more takes 4 more; pointing at the tray brings it up from -4.
    slide->putAway();
    slide->stepSlideOut();
    EXPECT_EQ(slide->shownHeight(), -8);
    slide->pointerAtTray();
    slide->stepSlideIn();
    EXPECT_EQ(slide->shownHeight(), -8 + (610 + 8 + 15) / 16);
}

// A tray at the top of the screen: the window drops down from the pointer's
// line with the rise's steps, and goes back up out of sight.
TEST_F(Slide, FromATopTrayTheWindowDropsDownAndGoesBackUp) {
    const int anchor = screen.top() + 12;
    pointAt(screen.right() - 10, anchor);
    slide->pointerAtTray();
    EXPECT_EQ(slide->edge(), SlideEdge::Top);
    EXPECT_EQ(window.y() + window.height(), anchor + 1) << "starts with nothing below the row";
    slide->stepSlideIn();
    EXPECT_EQ(window.y() + window.height(), anchor + 1 + 39) << "the rise's first step, mirrored";
    EXPECT_EQ(run(slide->slideInTimer(), &WindowSlide::stepSlideIn), 66);
    EXPECT_EQ(window.y(), anchor + 1) << "first row just below the pointer's, the icon free";
    EXPECT_TRUE(slide->pointerWatch().isEnabled());

    // Below the window is where the pointer leaves a dropped window.
    pointAt(window.x() + 100, window.y() + window.height() + 20);
    slide->watchPointer();
    ASSERT_TRUE(slide->slideOutTimer().isEnabled());
    EXPECT_EQ(run(slide->slideOutTimer(), &WindowSlide::stepSlideOut), 69);
    EXPECT_EQ(window.y() + window.height(), anchor + 1 - 4) << "4 rows past the line";
    EXPECT_FALSE(window.isVisible());

    // And down again from there.
    pointAt(screen.right() - 10, anchor);
    slide->pointerAtTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(slide->slideInTimer().isEnabled());
}

TEST_F(Slide, TheTimersCarryTheSlideUpAndDown) {
    const int anchor = screen.bottom() - 12;
    pointAt(screen.right() - 10, anchor);
    slide->pointerAtTray();
    ASSERT_TRUE(QTest::qWaitFor([&] { return slide->pointerWatch().isEnabled(); }, 60000));
    EXPECT_EQ(slide->shownHeight(), 610);
    slide->putAway();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slide->slideOutTimer().isEnabled(); }, 60000));
    EXPECT_EQ(slide->shownHeight(), -4);
}

TEST_F(Slide, AusblendenBeforeTheFirstShowing) {
    slide->putAway();
    slide->stepSlideOut();
    EXPECT_EQ(slide->shownHeight(), -4);
    EXPECT_EQ(window.y(), 4);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Slide, PointerWatchLetsTheWindowSinkAndComeBack) {
    const int anchor = screen.bottom() - 12;
    pointAt(screen.right() - 10, anchor);
    slide->pointerAtTray();
    run(slide->slideInTimer(), &WindowSlide::stepSlideIn);

    pointAt(window.x() + 100, window.y() + 100);
    slide->watchPointer();
    EXPECT_FALSE(slide->slideOutTimer().isEnabled()) << "inside: nothing";

    pointAt(window.x() - 20, window.y() + 100);
    slide->watchPointer();
    EXPECT_TRUE(slide->slideOutTimer().isEnabled());

    // While still up by 400 or more, coming back does not stop the sinking.
    pointAt(window.x() + 100, window.y() + 100);
    slide->watchPointer();
    EXPECT_TRUE(slide->slideOutTimer().isEnabled());
    while (slide->shownHeight() >= 400)
        slide->stepSlideOut();
    pointAt(window.x() + 100, window.y() + 50);
    slide->watchPointer();
    EXPECT_TRUE(slide->slideInTimer().isEnabled());
    EXPECT_FALSE(slide->slideOutTimer().isEnabled());
}

// A vertical panel at the left edge: the window rises beside the pointer's
// column, the pointer on the panel keeps it up, moving away to the right
// lets it sink.
TEST_F(Slide, BesideATrayAtTheLeftMovingIntoThePanelIsNotLeaving) {
    const int anchor = screen.bottom() - 12;
    pointAt(screen.left() + 12, anchor);
    slide->pointerAtTray();
    EXPECT_EQ(slide->side(), SlideSide::Left);
    EXPECT_GT(window.x(), screen.left() + 12) << "clear of the pointer on the icon";
    EXPECT_LT(window.x(), screen.center().x());
    run(slide->slideInTimer(), &WindowSlide::stepSlideIn);
    EXPECT_EQ(window.y() + window.height(), anchor);

    pointAt(screen.left() + 2, anchor - 300);
    slide->watchPointer();
    EXPECT_FALSE(slide->slideOutTimer().isEnabled()) << "in the panel: still there";
    pointAt(window.x() + window.width() + 20, anchor - 300);
    slide->watchPointer();
    EXPECT_TRUE(slide->slideOutTimer().isEnabled());
}

TEST_F(Slide, AfterAusblendenThePointerOnTheWindowDoesNotStopTheSlide) {
    pointAt(screen.right() - 10, screen.bottom() - 12);
    slide->pointerAtTray();
    run(slide->slideInTimer(), &WindowSlide::stepSlideIn);
    slide->putAway();
    slide->stepSlideOut();
    pointAt(window.x() + 100, window.y() + 100);
    slide->pointerAtTray();
    EXPECT_TRUE(slide->slideOutTimer().isEnabled());
    EXPECT_FALSE(slide->slideInTimer().isEnabled());
}

} // namespace
} // namespace mirvel
