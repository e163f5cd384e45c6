/*
 * Steps the alert's state machine by hand, with no window or timer. nextTickMs() names the wait
 * and tick() moves the machine on, told whether the pointer is on the alert, so delays are
 * compared and not waited for. The first test walks the full round from hidden to hidden; the
 * others break into it with hold, release, fadeOut, show and close.
 */
#include "notices/alert_machine.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using Phase = AlertMachine::Phase;

TEST(AlertMachine, FadesInStaysAndFadesOut) {
    AlertMachine a;
    EXPECT_EQ(a.nextTickMs(), 0);
    a.show();
    EXPECT_EQ(a.phase(), Phase::FadingIn);
    EXPECT_EQ(a.opacity(), 0);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(a.nextTickMs(), 25);
        a.tick(false);
        // Whole-number division: step 1 gives 25, step 3 gives 76, step 10 exactly 255.
        EXPECT_EQ(a.opacity(), 255 * i / 10);
    }
    EXPECT_EQ(a.phase(), Phase::Shown);
    EXPECT_EQ(a.nextTickMs(), 5000);
    a.tick(true); // pointer on it when the time is up: it stays
    EXPECT_EQ(a.phase(), Phase::Shown);
    // The pointer earns a short wait before the next look, not another 5000 ms.
    EXPECT_EQ(a.nextTickMs(), 200);
    a.tick(false);
    EXPECT_EQ(a.phase(), Phase::FadingOut);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(a.nextTickMs(), 50);
        a.tick(false);
        EXPECT_EQ(a.opacity(), 255 - 255 * i / 10);
    }
    EXPECT_EQ(a.phase(), Phase::Hidden);
    EXPECT_EQ(a.nextTickMs(), 0);
}

TEST(AlertMachine, PointerHoldsItOpaqueUntilItLeaves) {
    // After 3 ticks the alert is still fading in at 76, after 10 it is fully shown; holding must
    // work from both.
    for (int fadeSteps : {3, 10}) {
        AlertMachine a;
        a.show();
        for (int i = 0; i < fadeSteps; ++i)
            a.tick(false);
        a.hold();
        EXPECT_EQ(a.phase(), Phase::Held);
        EXPECT_EQ(a.opacity(), 255);
        EXPECT_EQ(a.nextTickMs(), 0) << "no timing while held";
        a.release();
        EXPECT_EQ(a.phase(), Phase::FadingOut);
        EXPECT_EQ(a.opacity(), 255);
    }
}

TEST(AlertMachine, PointerOnAFadingOutAlertHoldsItAgain) {
    AlertMachine a;
    a.show();
    a.fadeOut();
    a.tick(false);
    a.hold();
    EXPECT_EQ(a.opacity(), 255);
}

TEST(AlertMachine, FadeOutStartsFromFullOpacityInAnyPhaseButHidden) {
    AlertMachine a;
    a.fadeOut();
    EXPECT_EQ(a.phase(), Phase::Hidden);
    a.show();
    a.tick(false);
    a.fadeOut();
    EXPECT_EQ(a.phase(), Phase::FadingOut);
    EXPECT_EQ(a.opacity(), 255);
}

TEST(AlertMachine, ShowRestartsAndCloseHidesAtOnce) {
    AlertMachine a;
    a.show();
    // Ten ticks fade in, the eleventh ends the shown time and the twelfth begins to fade, so
    // show() interrupts a fade-out.
    for (int i = 0; i < 12; ++i)
        a.tick(false);
    a.show();
    EXPECT_EQ(a.phase(), Phase::FadingIn);
    EXPECT_EQ(a.opacity(), 0);
    a.close();
    EXPECT_EQ(a.phase(), Phase::Hidden);
    a.release();
    EXPECT_EQ(a.phase(), Phase::Hidden);
}

} // namespace
} // namespace mirvel
