#pragma once

#include <QObject>
#include <QTimer>

namespace mirvel {

// A timer with the classic desktop rules: enabling a running timer or
// disabling a stopped one changes nothing; a different interval restarts the
// period, the same interval leaves it alone; interval 0 means no ticks.
// Periods below 15 ms run at 15 ms, the shortest period of classic window
// timers.
class Timer : public QObject {
    Q_OBJECT
public:
    static constexpr int kShortestPeriod = 15;

    Timer(int interval, bool enabled, QObject* parent = nullptr);

    int interval() const { return interval_; }
    void setInterval(int interval);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // A suspended timer keeps its state but does not tick; for a timer whose
    // ticks would have no effect for a while, to spare the wake-ups.
    void setSuspended(bool suspended);
    // Whether ticks come: enabled, an interval above 0, not suspended.
    bool isRunning() const { return timer_.isActive(); }
    // Milliseconds to the next tick; -1 when none comes.
    int remainingMs() const { return timer_.remainingTime(); }

signals:
    void fired();

private:
    void restart();

    QTimer timer_;
    int interval_;
    bool enabled_;
    bool suspended_ = false;
};

} // namespace mirvel
