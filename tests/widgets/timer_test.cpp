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

TEST(Timer, SameIntervalKeepsThePeriodAndAnotherRestartsIt) {
    Timer timer(400, true);
    QTest::qWait(250);
    timer.setInterval(400);
    EXPECT_LT(untilTick(timer), 300) << "same interval restarted the period";

    QTest::qWait(250);
    timer.setInterval(401);
    EXPECT_GT(untilTick(timer), 300) << "new interval kept the old period";
}

TEST(Timer, EnablingARunningTimerChangesNothing) {
    Timer timer(400, true);
    QTest::qWait(250);
    timer.setEnabled(true);
    EXPECT_LT(untilTick(timer), 300);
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
    EXPECT_GE(spy.count(), 5);
}

} // namespace
} // namespace mirvel
