/*
 * Setters that change a value end in restart(), which begins a full period anew or leaves the
 * timer stopped; a resumed timer does not continue its old period.
 */
#include "qtcore/timer.h"

#include <algorithm>

namespace mirvel {

Timer::Timer(int interval, bool enabled, QObject* parent)
    : QObject(parent), interval_(std::max(interval, 0)), enabled_(enabled) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::fired);
    restart();
}

void Timer::setInterval(int interval) {
    // Clamped before the comparison, so that -5 on a timer at 0 counts as no change.
    interval = std::max(interval, 0);
    if (interval == interval_)
        return;
    interval_ = interval;
    restart();
}

void Timer::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    restart();
}

void Timer::setSuspended(bool suspended) {
    if (suspended == suspended_)
        return;
    suspended_ = suspended;
    restart();
}

// The lower bound applies only here: an interval of 5 ticks every 15 ms, yet interval() still
// gives 5.
void Timer::restart() {
    timer_.stop();
    if (enabled_ && interval_ > 0 && !suspended_)
        timer_.start(std::max(interval_, kShortestPeriod));
}

} // namespace mirvel
