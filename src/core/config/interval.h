#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace mirvel {

// The refresh intervals the user can choose, in milliseconds, in the order of
// the interval menu.
inline constexpr std::array<std::int32_t, 6> kIntervals = {3600000, 1800000, 900000,
                                                           300000,  60000,   0};
inline constexpr std::int32_t kDefaultInterval = 1800000;

// The position in kIntervals of a stored interval, or nothing for a value
// that is none of them (start-up then restores the default and writes it).
std::optional<std::size_t> intervalChoice(std::int32_t stored);

} // namespace mirvel
