/*
 * Keeps a timer's interval and the stored setting in step: restore() brings the setting to the
 * timer, choose() and store() write the timer's value back, and each firing goes out as due().
 */
#include "refresh/refresh_schedule.h"

#include "config/keys.h"
#include "qtcore/timer.h"

namespace mirvel {

RefreshSchedule::RefreshSchedule(SettingsStore& settings, QObject* parent)
    : QObject(parent), settings_(settings), timer_(new Timer(kDesignedInterval, true, this)) {
    connect(timer_, &Timer::fired, this, &RefreshSchedule::due);
}

std::size_t RefreshSchedule::restore() {
    const std::int32_t stored = settings_.settings().refreshInterval;
    if (const auto position = intervalChoice(stored)) {
        timer_->setInterval(stored);
        return *position;
    }
    // Set before the settings are written, so a throw from restoreInterval() leaves the timer on
    // the default.
    timer_->setInterval(kDefaultInterval);
    timer_->setInterval(settings_.restoreInterval());
    return *intervalChoice(kDefaultInterval);
}

void RefreshSchedule::choose(std::int32_t interval) {
    timer_->setInterval(interval);
    store();
}

void RefreshSchedule::store() const {
    settings_.storeInterval(timer_->interval());
}

} // namespace mirvel
