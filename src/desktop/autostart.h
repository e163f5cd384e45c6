#pragma once

#include <filesystem>
#include <string>

namespace mirvel {

// Starting with the desktop session: the XDG autostart entry mirvel.desktop
// in $XDG_CONFIG_HOME/autostart (default ~/.config/autostart).
class Autostart {
public:
    static std::filesystem::path entryPath();
    static bool exists();
    // Writes the entry for the program at `executable`; throws
    // "Fehler beim Setzen der Daten für 'Mirvel'" when it cannot.
    static void write(const std::string& executable);
    // Removes the entry; a failure is silent.
    static void remove();
};

} // namespace mirvel
