#include "platform/timer.h"
#include "platform/tray_icon.h"
#include "tray/plan_window.h"
#include "widgets/fixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace mirvel {
namespace {

// The handlers are called directly, tick by tick; the test never serves the
// event loop in between, so the live timers add no ticks of their own.
class Slide : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        form.emplace(*Application::instance());
        screen = QGuiApplication::primaryScreen()->geometry();
    }
    void pointAt(int x, int y) { QCursor::setPos(x, y); }
    // Runs ticks of a slide timer's handler while its timer is enabled.
    int run(Timer* timer, void (PlanWindow::*tick)()) {
        int ticks = 0;
        while (timer->Enabled() && ticks < 1000) {
            (*form.*tick)();
            ++ticks;
        }
        return ticks;
    }

    std::optional<PlanWindow> form;
    QRect screen;
};

// Without a tray the window shows at once, risen: the pointer entering it
// changes nothing, and leaving it lets it sink below its own bottom edge.
TEST_F(Slide, WithoutATrayTheWindowStartsRisenAndStaysOnTheScreen) {
    const int top = form->y();
    form->showRisen();
    EXPECT_EQ(form->FAnchorY, top + form->height());
    pointAt(form->x() + 100, top + 100);
    form->Timer3Timer();
    EXPECT_FALSE(form->Timer2->Enabled());
    EXPECT_FALSE(form->Timer4->Enabled());
    EXPECT_EQ(form->y(), top);

    pointAt(form->x() - 50, top + 100);
    form->Timer3Timer();
    ASSERT_TRUE(form->Timer4->Enabled());
    run(form->Timer4, &PlanWindow::Timer4Timer);
    EXPECT_GT(form->y(), top + form->height());

    // Back into the strip that still shows: up again to where it was.
    EXPECT_TRUE(form->Timer3->Enabled());
    pointAt(form->x() + 100, form->y() + 2);
    form->Timer3Timer();
    ASSERT_TRUE(form->Timer2->Enabled());
    run(form->Timer2, &PlanWindow::Timer2Timer);
    EXPECT_EQ(form->y(), top);
}

TEST_F(Slide, PointingAtTheTrayRaisesTheWindowFromThePointersHeight) {
    const int anchor = screen.bottom() - 12;
    pointAt(screen.right() - 10, anchor);
    form->JvTrayIcon1->SprechblaseAnzeigen("t", "x", 2, 5000, true);
    form->TrayMouseMove();
    EXPECT_FALSE(form->JvTrayIcon1->balloon().isVisible()) << "pointing removes the balloon";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->FAnchorY, anchor);
    EXPECT_EQ(form->y(), anchor);
    EXPECT_EQ(form->x(), screen.width() - 434);
    EXPECT_TRUE(form->Timer2->Enabled());
    EXPECT_FALSE(form->Timer3->Enabled());

    EXPECT_EQ(run(form->Timer2, &PlanWindow::Timer2Timer), 67);
    EXPECT_EQ(form->FShown, 610);
    EXPECT_EQ(form->y() + form->height(), anchor) << "bottom edge on the anchor line";
    EXPECT_TRUE(form->Timer3->Enabled());

    // Up: pointing again changes nothing.
    pointAt(screen.right() - 10, anchor - 50);
    form->TrayMouseMove();
    EXPECT_EQ(form->FAnchorY, anchor);
    EXPECT_FALSE(form->Timer2->Enabled());
}

TEST_F(Slide, AusblendenSinksTheWindowBelowTheAnchorLine) {
    const int anchor = screen.bottom() - 12;
    pointAt(screen.right() - 10, anchor);
    form->TrayMouseMove();
    run(form->Timer2, &PlanWindow::Timer2Timer);
    form->Minimieren1Click();
    EXPECT_FALSE(form->Timer3->Enabled());
    EXPECT_EQ(run(form->Timer4, &PlanWindow::Timer4Timer), 69);
    EXPECT_EQ(form->FShown, -4);
    EXPECT_EQ(form->y(), anchor + 4);
    EXPECT_TRUE(form->isVisible()) << "sliding out only moves the window";

    // Down: once more takes 4 more; pointing at the tray brings it up from -4.
    form->Minimieren1Click();
    form->Timer4Timer();
    EXPECT_EQ(form->FShown, -8);
    form->TrayMouseMove();
    form->Timer2Timer();
    EXPECT_EQ(form->FShown, -8 + (610 + 8 + 15) / 16);
}

TEST_F(Slide, TheTimersCarryTheSlideUpAndDown) {
    const int anchor = screen.bottom() - 12;
    pointAt(screen.right() - 10, anchor);
    form->TrayMouseMove();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Timer3->Enabled(); }, 60000));
    EXPECT_EQ(form->FShown, 610);
    form->Minimieren1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Timer4->Enabled(); }, 60000));
    EXPECT_EQ(form->FShown, -4);
}

TEST_F(Slide, AusblendenBeforeTheFirstShowing) {
    form->Minimieren1Click();
    form->Timer4Timer();
    EXPECT_EQ(form->FShown, -4);
    EXPECT_EQ(form->y(), 4);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Slide, PointerWatchLetsTheWindowSinkAndComeBack) {
    const int anchor = screen.bottom() - 12;
    pointAt(screen.right() - 10, anchor);
    form->TrayMouseMove();
    run(form->Timer2, &PlanWindow::Timer2Timer);

    pointAt(form->x() + 100, form->y() + 100);
    form->Timer3Timer();
    EXPECT_FALSE(form->Timer4->Enabled()) << "inside: nothing";

    pointAt(form->x() - 20, form->y() + 100);
    form->Timer3Timer();
    EXPECT_TRUE(form->Timer4->Enabled());

    // While still up by 400 or more, coming back does not stop the sinking.
    pointAt(form->x() + 100, form->y() + 100);
    form->Timer3Timer();
    EXPECT_TRUE(form->Timer4->Enabled());
    while (form->FShown >= 400)
        form->Timer4Timer();
    pointAt(form->x() + 100, form->y() + 50);
    form->Timer3Timer();
    EXPECT_TRUE(form->Timer2->Enabled());
    EXPECT_FALSE(form->Timer4->Enabled());
}

TEST_F(Slide, AfterAusblendenThePointerOnTheWindowDoesNotStopTheSlide) {
    pointAt(screen.right() - 10, screen.bottom() - 12);
    form->TrayMouseMove();
    run(form->Timer2, &PlanWindow::Timer2Timer);
    form->Minimieren1Click();
    form->Timer4Timer();
    pointAt(form->x() + 100, form->y() + 100);
    form->TrayMouseMove();
    EXPECT_TRUE(form->Timer4->Enabled());
    EXPECT_FALSE(form->Timer2->Enabled());
}

} // namespace
} // namespace mirvel
