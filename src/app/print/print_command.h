#pragma once

#include "config/command_line.h"
#include "config/password_vault.h"
#include "qtnetwork/network_fetch.h"

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace mirvel {

// What the plan for scripts needs from outside: the fetch, the time and how
// wide the terminal is (0: no limit).
struct PrintEnvironment {
    FetchFunction fetch = fetchFromNetwork;
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };
    std::size_t width = 0;
    // Where the password is kept; none: the configuration file alone.
    PasswordVault* vault = nullptr;
};

// Fetches the plan once with the stored access values (or takes the cached
// one), writes it to `out` in the format asked for and gives the exit code:
// 0 with a plan printed, 1 with a German message in `err` when there was no
// plan to print, 2 when the configuration names a source of plans that
// there is none of. A good fetch is cached as a refresh caches it; the
// configuration is only read.
int printPlan(const PrintRequest& request, const PrintEnvironment& environment, std::string& out,
              std::string& err);

// The whole command line apart from the tray program: the exit code, or
// nothing when the tray program is to run.
std::optional<int> runCommandLine(int argc, char** argv);

} // namespace mirvel
