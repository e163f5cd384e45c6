/*
 * Turns the arguments, without the program's name, into a CommandLine whose action tells the
 * caller what to do. The first argument decides the way: help and version return at once, --print
 * opens its own list of options, and anything else is read as the tray program's line, with Qt's
 * options let through. The first mistake ends the parsing with a usage error. The usage and help
 * texts are built here as strings; printing them is left to the caller.
 */
#include "config/command_line.h"

namespace mirvel {

namespace {

// Names match exactly, case included: "JSON" is refused. On false, format keeps the value it had.
bool readFormat(const std::string& name, PrintFormat& format) {
    if (name == "text")
        format = PrintFormat::Text;
    else if (name == "json")
        format = PrintFormat::Json;
    else if (name == "csv")
        format = PrintFormat::Csv;
    else if (name == "ics")
        format = PrintFormat::Ics;
    else
        return false;
    return true;
}

// The options Qt takes from every program's command line; a session
// manager restarts a program with "-session", a user may pick a platform.
// Those that take a value.
bool qtOptionWithValue(const std::string& a) {
    // Each name counts with one dash or two: "-" put before "-platform" also matches "--platform".
    for (const char* option :
         {"-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-display", "-session",
          "-style", "-stylesheet", "-qwindowgeometry", "-qwindowtitle", "-qwindowicon", "-geometry",
          "-title", "-name", "-visual", "-ncols", "-cmap"})
        if (a == option || a == std::string("-") + option)
            return true;
    return false;
}

// These take no value, so the word after one of them is checked as an argument of its own.
bool qtOptionAlone(const std::string& a) {
    for (const char* option : {"-reverse", "-widgetcount", "-sync", "-nograb", "-dograb"})
        if (a == option || a == std::string("-") + option)
            return true;
    return false;
}

// Starts from a new CommandLine, so nothing read before the mistake reaches the caller.
CommandLine usageError(std::string error) {
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.error = std::move(error);
    return line;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    if (arguments.empty())
        return line;
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h") {
        line.action = CommandLine::Action::Help;
        return line;
    }
    if (first == "--version" || first == "-v") {
        line.action = CommandLine::Action::Version;
        return line;
    }
    if (first != "--print") {
        // The tray program's own: "-debug" first, a word such as "full"
        // anywhere (read by position at each refresh), "--show", and Qt's
        // options. Any other option is a mistake, told before anything
        // starts.
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            // The value of a Qt option is stepped over unread: in "-title --plan" the second word
            // is no mistake. Words without a dash and a lone "-" pass, while "-debug" passes only
            // as the first argument.
            const std::string& a = arguments[i];
            if (a == "--show")
                line.show = true;
            else if (qtOptionWithValue(a))
                ++i;
            else if (a.size() > 1 && a[0] == '-' && !(i == 0 && a == "-debug") && !qtOptionAlone(a))
                return usageError("Unbekannte Angabe \"" + a + "\"");
        }
        return line;
    }
    line.action = CommandLine::Action::Print;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Help drops what was asked before it: "--print --offline --help" shows the help. A
        // mistake further left still wins, since the arguments are read in order.
        if (a == "--help" || a == "-h") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (a == "--offline") {
            line.print.offline = true;
        } else if (a == "--changes") {
            line.print.changesOnly = true;
        } else if (a == "--format" || a.rfind("--format=", 0) == 0) {
            std::string name;
            if (a == "--format") {
                // Tested before i moves on, or the next line would read past the end. Whatever
                // follows is taken as the name, so "--format --offline" is refused as an unknown
                // format.
                if (i + 1 == arguments.size())
                    return usageError("--format braucht ein Format: text, json, csv oder ics");
                name = arguments[++i];
            } else {
                // 9 is the length of "--format=": "--format=csv" leaves "csv", and "--format="
                // leaves an empty name, which readFormat refuses.
                name = a.substr(9);
            }
            // Written straight into the result, so of several formats the last one holds.
            if (!readFormat(name, line.print.format))
                return usageError("Unbekanntes Format \"" + name +
                                  "\": erlaubt sind text, json, csv und ics");
        } else {
            return usageError("Unbekannte Angabe \"" + a + "\"");
        }
    }
    // Checked after the loop, so the two options exclude each other in whichever order they came.
    if (line.print.offline && line.print.changesOnly)
        return usageError("--changes vergleicht einen neuen Abruf mit dem gespeicherten Plan und "
                          "geht nicht mit --offline");
    return line;
}

// programName goes into each of the four calls as given. The text ends with a line break, which
// commandLineHelp relies on when it adds its blank line.
std::string commandLineUsage(const std::string& programName) {
    return "Aufruf: " + programName + " [-debug [full]]\n" + "        " + programName +
           " --show\n" + "        " + programName +
           " --print [--format text|json|csv|ics] [--offline] [--changes]\n"
           "        " +
           programName + " --help | --version\n";
}

std::string commandLineHelp(const std::string& programName) {
    // Begins with the usage text, so a new option has to be added to both texts as well as to
    // parseCommandLine.
    return commandLineUsage(programName) +
           "\n"
           "Ohne Angaben läuft Mirvel im Infobereich der Taskleiste und zeigt den\n"
           "Supplierplan der eingestellten Klasse.\n"
           "\n"
           "  -debug          zeigt vor jedem Abruf die Anfrage an den Planserver\n"
           "  -debug full     zeigt dazu die abgerufene Seite und das Plandokument\n"
           "  --show          zeigt das Fenster des laufenden Mirvel (oder startet es)\n"
           "\n"
           "Ein zweiter Start übergibt an das laufende Mirvel, das sein Fenster zeigt,\n"
           "und endet.\n"
           "\n"
           "  --print         ruft den Plan einmal mit den gespeicherten Zugangsdaten ab,\n"
           "                  gibt ihn auf der Standardausgabe aus und endet; ohne\n"
           "                  Bildschirm, die Einstellungen bleiben unberührt\n"
           "  --format F      text: ausgerichtete Tabelle (Vorgabe)\n"
           "                  json: Objekt mit Abrufzeit, Spalten, Nachrichten und\n"
           "                        Zeilen (Klasse, Datum, Stunde, Zellen)\n"
           "                  csv:  nach RFC 4180, die Spaltennamen zuerst\n"
           "                  ics:  ein ganztägiger Termin je Vertretung mit Datum\n"
           "  --offline       gibt den zuletzt abgerufenen Plan aus, ohne Abruf\n"
           "  --changes       gibt nur aus, was sich gegenüber dem zuletzt abgerufenen\n"
           "                  Plan geändert hat (Spalte \"Änderung\")\n"
           "  --help          zeigt diese Hilfe\n"
           "  -v, --version   zeigt die Version\n"
           "\n"
           "Rückgabewert: 0 Plan ausgegeben, 1 Abruf fehlgeschlagen oder kein\n"
           "gespeicherter Plan, 2 falscher Aufruf.\n";
}

} // namespace mirvel
