#pragma once

#include "config/settings.h"

#include <QObject>
#include <cstddef>
#include <cstdint>

namespace mirvel {

class Timer;

// When the plan refreshes by itself: the refresh interval of the menu, as
// the settings hold it.
class RefreshSchedule : public QObject {
    Q_OBJECT
public:
    explicit RefreshSchedule(SettingsStore& settings, QObject* parent = nullptr);

    // Its interval is the refresh interval; 0 for none.
    Timer& timer() { return *timer_; }

    // Start-up: the stored interval in force, or the default stored in its
    // place: its position in kIntervals. Throws when the default cannot be
    // stored; the default is in force then.
    std::size_t restore();
    // The interval chosen in the menu: in force and stored. The same
    // interval as before keeps the running period.
    void choose(std::int32_t interval);
    // The interval in force, stored.
    void store() const;

signals:
    // Time for a refresh.
    void due();

private:
    SettingsStore& settings_;
    Timer* timer_;
};

} // namespace mirvel
