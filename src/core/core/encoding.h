#pragma once

#include <string>
#include <string_view>

namespace mirvel {

// Whether the bytes are well-formed UTF-8 (plain ASCII is). Pages and files
// come in UTF-8 or in the single-byte Western code page; this tells them apart.
bool isValidUtf8(std::string_view bytes);

// The text with ASCII capitals made small; other bytes stay as they are.
std::string asciiLower(std::string_view text);

// The bytes in UTF-8: as they are when they are UTF-8 already, else read as
// the Western code page (windows-1252), as the plan view reads them.
std::string asUtf8(std::string_view bytes);

// The text with "&", "<", ">" and '"' written as entities, for HTML and for
// the markup of desktop notifications.
std::string escapedHtml(std::string_view text);

} // namespace mirvel
