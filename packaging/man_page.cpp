// Writes the manual page mirvel(1) in German from the program's own help,
// so that the two never tell different things.
#include "config/command_line.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

// A line as roff shows it as written: backslashes and minus signs kept, a
// leading dot or quote not taken for a request.
std::string roffLine(const std::string& line) {
    // The zero-width \& in front stops roff from seeing a request, so ".ini" becomes "\&.ini" and
    // still shows as ".ini".
    std::string out = !line.empty() && (line[0] == '.' || line[0] == '\'') ? "\\&" : "";
    for (char c : line) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

// Empty lines become the request .sp, which must not pass through roffLine or it would be shown as
// text. "a\n\nb" gives a, .sp and b; a newline at the very end adds no further line, and empty
// text prints nothing.
void printLines(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // On the last line end is npos; the count is then larger than what is left, and substr
        // stops at the end of the text.
        const std::string line = text.substr(start, end - start);
        std::printf("%s\n", line.empty() ? ".sp" : roffLine(line).c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

} // namespace

// mirvel-man-page DATE VERSION FILE
int main(int argc, char** argv) {
    // From here on stdout is the output file, so each printf below writes the page. The count is
    // tested first because argv[3] need not exist.
    if (argc != 4 || !std::freopen(argv[3], "w", stdout)) {
        std::fputs("Aufruf: mirvel-man-page DATUM VERSION DATEI\n", stderr);
        return 2;
    }
    const char* date = argv[1];
    const char* version = argv[2];
    const std::string usage = mirvel::commandLineUsage("mirvel");
    // The usage is cut off the front of the help to get a section of its own. This holds only
    // while the help begins with exactly the usage text for the same name.
    const std::string help = mirvel::commandLineHelp("mirvel").substr(usage.size());
    std::printf(".\\\" -*- coding: UTF-8 -*-\n");
    std::printf(".TH MIRVEL 1 \"%s\" \"Mirvel %s\" \"Benutzerbefehle\"\n", date, version);
    std::printf(".SH NAME\nmirvel \\- Supplierplan einer Schulklasse im Infobereich der "
                "Taskleiste\n");
    // Between .nf and .fi roff keeps the line breaks as they are, which the aligned columns of the
    // help need.
    std::printf(".SH ÜBERSICHT\n.nf\n");
    printLines(usage);
    std::printf(".fi\n.SH BESCHREIBUNG\n.nf\n");
    // Newlines left at the cut are skipped so that the section does not open with blank space.
    // Some text has to follow them, as substr throws when given npos.
    printLines(help.substr(help.find_first_not_of('\n')));
    std::printf(".fi\n");
    std::printf(".SH UMGEBUNG\n");
    // These texts go out without roffLine, so that font changes such as \fB reach roff. A new
    // entry has to escape its own backslashes and minus signs.
    const std::pair<const char*, const char*> variables[] = {
        {"MIRVEL_PLAN_SERVICE", "der Planserver: Schema, Rechner, wahlweise Port"},
        {"MIRVEL_LOOKUP_SITE", "der Rechner der Schulsuche (sonst der Planserver)"},
        {"MIRVEL_VERSION_URL", "die Adresse der Versionsdatei"},
        {"MIRVEL_DOWNLOAD_URL", "die Seite, die eine neuere Version anbietet"},
        {"MIRVEL_DEFAULT_PASSWORD", "das Passwort, solange keines gespeichert ist"},
        {"MIRVEL_AUTHOR, MIRVEL_AUTHOR_MAIL", "der in der Begrüßung genannte Autor"},
        {"APPDATA", "der Ordner der Einstellungen, wenn gesetzt und nicht leer"},
        {"XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME",
         "die Ordner der Einstellungen, des Plans und des Schlüssels"},
        {"COLUMNS", "die Breite der Tabelle von \\fB--print\\fR"},
        {"DISPLAY, WAYLAND_DISPLAY", "der Bildschirm; ohne ihn startet nur \\fB--print\\fR"},
        {"DBUS_SESSION_BUS_ADDRESS",
         "der Sitzungsbus: Schlüsselbund, Benachrichtigungen, Infobereich"},
    };
    for (const auto& [name, meaning] : variables)
        std::printf(".TP\n.B %s\n%s\n", name, meaning);
    std::printf(".SH DATEIEN\n.TP\n.I ~/.config/mirvel.ini\n"
                "die Einstellungen (in \\fB$APPDATA\\fR, wenn gesetzt, sonst in "
                "\\fB$XDG_CONFIG_HOME\\fR); das Passwort liegt im Schlüsselbund der "
                "Sitzung, wo einer antwortet, sonst versiegelt in dieser Datei\n"
                ".TP\n.I ~/.local/share/mirvel/password.key\n"
                "der Schlüssel des versiegelten Passworts (in \\fB$XDG_DATA_HOME\\fR, wenn "
                "gesetzt)\n"
                ".TP\n.I ~/.cache/mirvel/plan.cache\n"
                "der zuletzt abgerufene Plan (in \\fB$XDG_CACHE_HOME\\fR, wenn gesetzt)\n");
    // Closing writes out what is still buffered, so a failure at that point also ends in exit code
    // 1.
    return std::fclose(stdout) == 0 ? 0 : 1;
}
