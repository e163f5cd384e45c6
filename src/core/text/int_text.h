#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mirvel {

// The one integer text form shared by the configuration, the theme files and
// the version file: optional blanks, optional sign, then decimal digits within
// the signed 32-bit range or hexadecimal digits after "$", "x", "X", "0x" or
// "0X" that fit in 32 bits and are taken as a signed pattern. Nothing may
// follow the digits; the empty text is no integer.
std::optional<std::int32_t> parseIntText(std::string_view text);

} // namespace mirvel
