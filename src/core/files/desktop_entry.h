#pragma once

#include <string>
#include <string_view>

namespace mirvel {

// The Exec value that starts the program at `path`: the path in double
// quotes, with the characters the desktop entry format reserves inside
// quotes escaped, and "%" doubled so it is no field code.
std::string desktopExecValue(std::string_view path);

// A complete autostart entry for the program at `path`.
std::string autostartEntry(std::string_view path);

// The name with ".<suffix>" added when its last part has no suffix.
std::string withDefaultSuffix(std::string_view name, std::string_view suffix);

} // namespace mirvel
