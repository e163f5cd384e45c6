#pragma once

#include <cstdint>
#include <string_view>

namespace mirvel {

// The program's own release number.
inline constexpr std::int32_t kOwnRelease = 8;

// Whether a version file's body names a newer release: the whole body is a
// number in the integer text form above the own release.
bool namesNewerRelease(std::string_view body);

} // namespace mirvel
