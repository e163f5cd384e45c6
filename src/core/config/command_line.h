#pragma once

#include <string>
#include <vector>

namespace mirvel {

enum class PrintFormat { Text, Json, Csv, Ics };

struct PrintRequest {
    PrintFormat format = PrintFormat::Text;
    // The cached plan instead of a fetch.
    bool offline = false;
    // Only what changed against the cached plan.
    bool changesOnly = false;
};

// What the arguments ask for. Only a first argument of "--print", "--help"
// or "--version" leaves the tray program; the tray program's own are
// "-debug" first, words such as "full", "--show" and Qt's own options. Any
// other option is a usage error.
struct CommandLine {
    enum class Action { RunProgram, Print, Help, Version, UsageError };
    Action action = Action::RunProgram;
    PrintRequest print;
    // "--show": the running program shows its window (one started now does).
    bool show = false;
    // For a usage error: what is wrong, in German, without a full stop.
    std::string error;
};

// The arguments after the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The lines of the help that say how the program is called.
std::string commandLineUsage(const std::string& programName);

// The help in German, ending with a line feed.
std::string commandLineHelp(const std::string& programName);

} // namespace mirvel
