#include "platform/timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

// Milliseconds from now to the timer's next tick.
qint64 untilTick(Timer& timer) {
    QElapsedTimer clock;
    clock.start();
    QSignalSpy spy(&timer, &Timer::OnTimer);
    spy.wait(5000);
    return clock.elapsed();
}

// Margins are wide: a kept period ticks about 400 ms after the change, a
// restarted one never before 1000 ms, however busy the machine is.
TEST(Timer, SameIntervalKeepsThePeriodAndAnotherRestartsIt) {
    Timer timer(1000, true);
    QTest::qWait(600);
    timer.setInterval(1000);
    EXPECT_LT(untilTick(timer), 900) << "same interval restarted the period";

    QTest::qWait(600);
    timer.setInterval(1001);
    EXPECT_GE(untilTick(timer), 950) << "new interval kept the old period";
}

TEST(Timer, EnablingARunningTimerChangesNothing) {
    Timer timer(1000, true);
    QTest::qWait(600);
    timer.setEnabled(true);
    EXPECT_LT(untilTick(timer), 900);
}

TEST(Timer, ZeroIntervalOrDisabledGivesNoTicks) {
    Timer timer(0, true);
    EXPECT_FALSE(timer.isRunning());
    timer.setInterval(20);
    EXPECT_TRUE(timer.isRunning());
    timer.setEnabled(false);
    EXPECT_FALSE(timer.isRunning());
    QSignalSpy spy(&timer, &Timer::OnTimer);
    QTest::qWait(100);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(timer.Interval(), 20);
}

TEST(Timer, StoppedInsideItsTickFiresNoMore) {
    Timer timer(20, true);
    int ticks = 0;
    QObject::connect(&timer, &Timer::OnTimer, [&] {
        ++ticks;
        timer.setEnabled(false);
    });
    QTest::qWait(200);
    EXPECT_EQ(ticks, 1);
}

TEST(Timer, ShortPeriodsRunAtFifteenMilliseconds) {
    Timer timer(1, true);
    QSignalSpy spy(&timer, &Timer::OnTimer);
    QTest::qWait(300);
    EXPECT_LE(spy.count(), 21) << "a 1 ms timer must not tick every millisecond";
    EXPECT_GE(spy.count(), 3);
}

} // namespace
} // namespace mirvel
