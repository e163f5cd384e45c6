/*
 * Judges from the variables and arguments whether a display is within reach, without connecting to
 * one. Outside Windows it looks for the sockets behind the X11 and Wayland names and returns an
 * error text only when neither will do; one usable name is enough. An X11 name it cannot check
 * counts as present, which leaves the verdict to the toolkit.
 */
#include "config/display_check.h"

#include "files/file_bytes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace mirvel {

namespace {

// With the error code, a folder that may not be searched gives false instead of an exception.
bool socketThere(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// A server in a container or sandbox may be reached only through its
// abstract socket, which has no file.
bool abstractSocketListed(const std::string& path) {
    // The listing shows an abstract name with a leading @ at the end of its line. The space and
    // line feed make the match whole, so X1 is not found in X10.
    const auto sockets = readFileBytes("/proc/net/unix", 64u << 20);
    return sockets && sockets->find(" @" + path + "\n") != std::string::npos;
}

// ":0" or ":0.1" is the local server's socket; a display with a host
// before the colon (a forwarded one) cannot be looked at here.
bool localX11Missing(const std::string& display) {
    if (display.empty() || display[0] != ':')
        return false;
    // For ":0.1" the dot is at 2, so one character is taken: "0". For ":0" there is no dot, the
    // count becomes huge and substr stops at the end.
    const std::string number = display.substr(1, display.find('.') - 1);
    if (number.empty() ||
        !std::all_of(number.begin(), number.end(), [](char c) { return std::isdigit(c); }))
        return false;
    const std::string socket = "/tmp/.X11-unix/X" + number;
    return !socketThere(socket) && !abstractSocketListed(socket);
}

bool waylandMissing(const std::string& name, const std::string& runtime) {
    const std::filesystem::path socket(name);
    if (socket.is_absolute())
        return !socketThere(socket);
    // A relative name such as "wayland-0" lies in the runtime folder; without that folder there is
    // nowhere to look, which counts as missing.
    return runtime.empty() || !socketThere(std::filesystem::path(runtime) / socket);
}

} // namespace

std::string missingDisplay(const std::vector<std::string>& arguments,
                           const std::function<std::string(const char*)>& environment) {
#ifdef _WIN32
    (void)arguments;
    (void)environment;
    return {};
#else
    if (!environment("QT_QPA_PLATFORM").empty() ||
        std::find(arguments.begin(), arguments.end(), "-platform") != arguments.end())
        return {};
    const std::string x11 = environment("DISPLAY");
    const std::string wayland = environment("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty())
        return "Kein Bildschirm gefunden: Weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt. Mirvel "
               "braucht eine grafische Sitzung; ohne sie gibt \"mirvel --print\" den Plan aus";
    const bool x11Missing = x11.empty() || localX11Missing(x11);
    const bool waylandGone =
        wayland.empty() || waylandMissing(wayland, environment("XDG_RUNTIME_DIR"));
    // When both names are set and neither works, the text names DISPLAY alone.
    if (x11Missing && waylandGone)
        return "Kein Bildschirm erreichbar: " +
               (x11.empty() ? "WAYLAND_DISPLAY=" + wayland : "DISPLAY=" + x11) +
               " nennt keinen laufenden. Mirvel braucht eine grafische Sitzung; ohne sie gibt "
               "\"mirvel --print\" den Plan aus";
    return {};
#endif
}

} // namespace mirvel
