/*
 * Runs the display check over a table of environments and arguments and looks at the message it
 * returns. An empty message lets the program start; otherwise the message must name the cause and
 * the way to print without a display. Variables come from each row through a callback, so the
 * display of the machine running the tests plays no part.
 */
#include "config/display_check.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace mirvel {
namespace {

// Without a display the toolkit would abort with an English text; the
// program says in German why and what works instead.
TEST(DisplayCheck, NoDisplayIsToldAnyDisplayThatMayBeThereIsTried) {
    test::TempDir runtime;
    // An empty ordinary file is enough to stand for the socket, which wayland-9 in the same
    // directory lacks.
    std::ofstream(runtime / "wayland-1") << "";
    struct Case {
        const char* name;
        std::map<std::string, std::string> variables;
        std::vector<std::string> arguments;
        const char* told; // nullptr: the program starts
    };
    const Case cases[] = {
        {"nothing_set", {}, {}, "Kein Bildschirm gefunden"},
        {"platform_chosen", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, nullptr},
        {"platform_argument", {}, {"-platform", "offscreen"}, nullptr},
        {"local_x11_without_server", {{"DISPLAY", ":987"}}, {}, "DISPLAY=:987"},
        {"forwarded_x11", {{"DISPLAY", "localhost:10.0"}}, {}, nullptr},
        {"wayland_socket_there",
         {{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", runtime.path().string()}},
         {},
         nullptr},
        {"wayland_socket_gone",
         {{"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", runtime.path().string()}},
         {},
         "WAYLAND_DISPLAY=wayland-9"},
        {"wayland_there_x11_gone",
         {{"DISPLAY", ":987"},
          {"WAYLAND_DISPLAY", "wayland-1"},
          {"XDG_RUNTIME_DIR", runtime.path().string()}},
         {},
         nullptr},
    };
    for (const Case& c : cases) {
        // A variable missing from the row reads as an empty string, the same as one set to
        // nothing.
        const auto environment = [&](const char* name) {
            const auto found = c.variables.find(name);
            return found == c.variables.end() ? std::string() : found->second;
        };
        const std::string told = missingDisplay(c.arguments, environment);
        if (!c.told) {
            EXPECT_EQ(told, "") << c.name;
            continue;
        }
        EXPECT_NE(told.find(c.told), std::string::npos) << c.name << ": " << told;
        // The hint is required in each refusal, whichever variable caused it.
        EXPECT_NE(told.find("mirvel --print"), std::string::npos) << c.name;
    }
}

} // namespace
} // namespace mirvel
