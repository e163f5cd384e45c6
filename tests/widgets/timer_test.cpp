#include "qtcore/timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

// Only lower bounds on time: a busy machine can make a wait longer, never
// shorter, so none of these can fail for load.
void waitAtLeast(int ms) {
    QElapsedTimer clock;
    clock.start();
    (void)QTest::qWaitFor([&] { return clock.elapsed() >= ms; }, ms * 100);
}

// A kept period has at most 8 s of its 10 s left after 2 s; a restarted one
// has all of it, less what passes between two lines.
TEST(Timer, SameIntervalKeepsThePeriodAndAnotherRestartsIt) {
    Timer timer(10000, true);
    waitAtLeast(2000);
    timer.setInterval(10000);
    EXPECT_LE(timer.remainingMs(), 8000) << "same interval restarted the period";
    timer.setInterval(10001);
    EXPECT_GT(timer.remainingMs(), 9000) << "new interval kept the old period";
}

TEST(Timer, EnablingARunningTimerChangesNothing) {
    Timer timer(10000, true);
    waitAtLeast(2000);
    timer.setEnabled(true);
    EXPECT_LE(timer.remainingMs(), 8000);
}

TEST(Timer, ZeroIntervalOrDisabledGivesNoTicks) {
    Timer timer(0, true);
    EXPECT_FALSE(timer.isRunning());
    timer.setInterval(20);
    EXPECT_TRUE(timer.isRunning());
    timer.setEnabled(false);
    EXPECT_FALSE(timer.isRunning());
    QSignalSpy spy(&timer, &Timer::fired);
    waitAtLeast(100);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(timer.interval(), 20);
}

TEST(Timer, StoppedInsideItsTickFiresNoMore) {
    Timer timer(20, true);
    int ticks = 0;
    QObject::connect(&timer, &Timer::fired, [&] {
        ++ticks;
        timer.setEnabled(false);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 60000));
    waitAtLeast(200);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.isRunning());
}

// However long the wait, a 1 ms timer ticks at most once in about 15 ms
// (coarse timers may come 5 % early).
TEST(Timer, ShortPeriodsRunAtFifteenMilliseconds) {
    QElapsedTimer clock;
    clock.start();
    Timer timer(1, true);
    QSignalSpy spy(&timer, &Timer::fired);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 10; }, 60000));
    EXPECT_LE(spy.count(), clock.elapsed() / 14 + 1)
        << "a 1 ms timer must not tick every millisecond";
}

} // namespace
} // namespace mirvel
