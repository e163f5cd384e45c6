#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mirvel {

// Why the tray program can find no display to show itself on, told before
// the toolkit starts (which would end the program with an abort and an
// English text); empty where one is named and, for a local one, its socket
// is there. A platform named by QT_QPA_PLATFORM or "-platform" is the
// user's choice and trusted. `environment` gives a variable's value, empty
// when unset.
std::string missingDisplay(const std::vector<std::string>& arguments,
                           const std::function<std::string(const char*)>& environment);

} // namespace mirvel
