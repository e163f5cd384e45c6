/*
 * Steps an alert through its phases and tells the window how opaque to paint it and how long to
 * wait for the next tick. step_ counts within the running fade, so the calls that start one reset
 * it.
 */
#include "notices/alert_machine.h"

namespace mirvel {

int AlertMachine::opacity() const {
    switch (phase_) {
    case Phase::Hidden:
        return 0;
    case Phase::FadingIn:
        // Multiplied before the division, or the integer quotient would stay 0 until the last
        // step: step 3 of 10 gives 765 / 10 = 76.
        return 255 * step_ / kSteps;
    case Phase::FadingOut:
        return 255 - 255 * step_ / kSteps;
    default:
        return 255;
    }
}

int AlertMachine::nextTickMs() const {
    switch (phase_) {
    case Phase::FadingIn:
        return kStartIntervalMs;
    case Phase::Shown:
        return displayDone_ ? kCheckMs : kDisplayMs;
    case Phase::FadingOut:
        return kEndIntervalMs;
    default:
        return 0;
    }
}

void AlertMachine::show() {
    phase_ = Phase::FadingIn;
    step_ = 0;
    displayDone_ = false;
}

void AlertMachine::fadeOut() {
    if (phase_ == Phase::Hidden)
        return;
    phase_ = Phase::FadingOut;
    step_ = 0;
}

void AlertMachine::hold() {
    if (phase_ != Phase::Hidden)
        phase_ = Phase::Held;
}

void AlertMachine::release() {
    if (phase_ == Phase::Held)
        fadeOut();
}

void AlertMachine::tick(bool pointerInside) {
    switch (phase_) {
    case Phase::FadingIn:
        if (++step_ == kSteps)
            phase_ = Phase::Shown;
        break;
    case Phase::Shown:
        // From here nextTickMs() answers 200 instead of 5000, so a pointer resting on the alert is
        // asked about again soon.
        displayDone_ = true;
        if (!pointerInside)
            fadeOut();
        break;
    case Phase::FadingOut:
        if (++step_ == kSteps)
            phase_ = Phase::Hidden;
        break;
    default:
        break;
    }
}

} // namespace mirvel
