/*
 * Builds desktop entry text and file names as plain strings, without touching the disk.
 * autostartEntry puts either the bare command or the path escaped by desktopExecValue into its
 * Exec line.
 */
#include "files/desktop_entry.h"

namespace mirvel {

std::string desktopExecValue(std::string_view path) {
    // Two layers: the Exec quoting rules (backslash before " ` $ \), then the
    // string value rules, which double every backslash once more.
    std::string quoted = "\"";
    // The prefix goes in first, then the character itself: a quote follows two backslashes, one
    // backslash ends up as four, and "50%" becomes "50%%".
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        else if (c == '\\')
            quoted += "\\\\\\";
        else if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string autostartEntry(std::string_view path, bool foundOnPath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Mirvel\n"
           "Comment=Vertretungsplan im Infobereich\n"
           "Exec=" +
           (foundOnPath ? std::string("mirvel") : desktopExecValue(path)) +
           "\n"
           "Icon=mirvel\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::string withDefaultSuffix(std::string_view name, std::string_view suffix) {
    // Dots in folder names do not count: "a.b/plan" with "txt" gives "a.b/plan.txt", while ".plan"
    // and "a/" come back unchanged.
    const std::size_t slash = name.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (last.empty() || last.find('.') != std::string_view::npos)
        return std::string(name);
    return std::string(name) + "." + std::string(suffix);
}

} // namespace mirvel
