#pragma once

#include <cstdint>
#include <optional>

namespace mirvel {

// How a refresh is announced; stored under prefs/F5 as its number. Only one
// byte of the stored number counts, and numbers without a name announce
// nothing. The two modes that tell only a changed plan came later: a build
// that does not know them reads them as none.
enum class NotifyMode : std::uint8_t {
    None = 0,
    Balloon = 1,
    Alert = 2,
    ChangesBalloon = 3,
    ChangesAlert = 4,
};

constexpr NotifyMode notifyModeOf(std::int32_t stored) {
    return static_cast<NotifyMode>(static_cast<std::uint8_t>(stored));
}

// The options' list shows the five modes in their order; a stored number
// that is none of them selects nothing there.
constexpr std::optional<NotifyMode> listedNotifyMode(std::int32_t stored) {
    if (stored < 0 || stored > static_cast<std::int32_t>(NotifyMode::ChangesAlert))
        return std::nullopt;
    return static_cast<NotifyMode>(stored);
}

// The icon a balloon tip shows.
enum class BalloonKind { None = 0, Error = 1, Information = 2, Warning = 3 };

} // namespace mirvel
