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
// or "--version" leaves the tray program: every other command line is the
// tray program's own ("-debug", "-debug full", "--show").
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

// The help in German, ending with a line feed.
std::string commandLineHelp(const std::string& programName);

} // namespace mirvel
