/*
 * Switches the start at login on and off through a desktop entry whose presence is the state:
 * write() creates it, remove() deletes it and exists() looks for it.
 */
#include "autostart.h"

#include "../core/desktop_entry.h"
#include "../core/file_bytes.h"

#include <cstdlib>
#include <stdexcept>

namespace mirvel {

std::filesystem::path Autostart::entryPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // An empty or relative XDG_CONFIG_HOME is ignored: with HOME=/home/a the entry is then
    // /home/a/.config/autostart/mirvel.desktop.
    std::filesystem::path base = xdg && *xdg == '/'
                                     ? std::filesystem::path(xdg)
                                     : std::filesystem::path(home ? home : "") / ".config";
    return base / "autostart" / "mirvel.desktop";
}

bool Autostart::exists() {
    std::error_code ec;
    return std::filesystem::exists(entryPath(), ec);
}

void Autostart::write(const std::string& executable) {
    try {
        std::filesystem::create_directories(entryPath().parent_path());
        writeFileBytes(entryPath(), autostartEntry(executable));
    } catch (const std::exception&) {
        throw std::runtime_error("Fehler beim Setzen der Daten für 'Mirvel'");
    }
}

void Autostart::remove() {
    // Taking the error code keeps remove() from throwing on a file system error; an entry already
    // gone is none.
    std::error_code ec;
    std::filesystem::remove(entryPath(), ec);
}

} // namespace mirvel
