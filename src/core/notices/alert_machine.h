#pragma once

namespace mirvel {

// The desktop alert's life: fade in, stay, fade out, held while the pointer
// is on it. Pure state; the window drives it with one timer whose next delay
// it asks for, and paints `opacity()`.
class AlertMachine {
public:
    enum class Phase { Hidden, FadingIn, Shown, Held, FadingOut };

    static constexpr int kSteps = 10;
    static constexpr int kStartIntervalMs = 25;
    static constexpr int kEndIntervalMs = 50;
    static constexpr int kDisplayMs = 5000;
    static constexpr int kCheckMs = 200;

    Phase phase() const { return phase_; }
    // 0 (transparent) to 255 (opaque).
    int opacity() const;
    // Milliseconds to the next tick; 0 when no tick is due.
    int nextTickMs() const;

    // A visible alert is closed at once, then the new one fades in.
    void show();
    // Closed at once (the close button, or the end of the fade-out).
    void close() { phase_ = Phase::Hidden; }
    // Fades out from full opacity, whatever the phase; nothing when hidden.
    void fadeOut();
    // The pointer on the alert, or its menu open, hold it fully shown.
    void hold();
    // The pointer left and no menu is open: the fade-out begins at once.
    void release();
    // The timer's tick: the next fade step, or after the display time a
    // check of the pointer.
    void tick(bool pointerInside);

private:
    Phase phase_ = Phase::Hidden;
    int step_ = 0;
    bool displayDone_ = false;
};

} // namespace mirvel
