#pragma once

#include <string_view>

namespace mirvel {

// Whether the bytes are well-formed UTF-8 (plain ASCII is). Pages and files
// come in UTF-8 or in the single-byte Western code page; this tells them apart.
bool isValidUtf8(std::string_view bytes);

} // namespace mirvel
