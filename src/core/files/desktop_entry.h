#pragma once

#include <string>
#include <string_view>

namespace mirvel {

// The Exec value that starts the program at `path`: the path in double
// quotes, with the characters the desktop entry format reserves inside
// quotes escaped, and "%" doubled so it is no field code.
std::string desktopExecValue(std::string_view path);

// A complete autostart entry for the program at `path`, with the
// program's icon. Where the program is the one that the command "mirvel"
// finds on the search path (as a package installs it), the entry names the
// command, so that a package update or a move of the files keeps the login
// start working; a program run from a build is named by its path.
std::string autostartEntry(std::string_view path, bool foundOnPath);

// The name with ".<suffix>" added when its last part has no suffix.
std::string withDefaultSuffix(std::string_view name, std::string_view suffix);

} // namespace mirvel
