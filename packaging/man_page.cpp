// Writes the manual page mirvel(1) in German from the program's own help,
// so that the two never tell different things.
#include "config/command_line.h"

#include <cstdio>
#include <string>

namespace {

// A line as roff shows it as written: backslashes and minus signs kept, a
// leading dot or quote not taken for a request.
std::string roffLine(const std::string& line) {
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

void printLines(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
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
    if (argc != 4 || !std::freopen(argv[3], "w", stdout)) {
        std::fputs("Aufruf: mirvel-man-page DATUM VERSION DATEI\n", stderr);
        return 2;
    }
    const char* date = argv[1];
    const char* version = argv[2];
    const std::string usage = mirvel::commandLineUsage("mirvel");
    const std::string help = mirvel::commandLineHelp("mirvel").substr(usage.size());
    std::printf(".\\\" -*- coding: UTF-8 -*-\n");
    std::printf(".TH MIRVEL 1 \"%s\" \"Mirvel %s\" \"Benutzerbefehle\"\n", date, version);
    std::printf(".SH NAME\nmirvel \\- Supplierplan einer Schulklasse im Infobereich der "
                "Taskleiste\n");
    std::printf(".SH ÜBERSICHT\n.nf\n");
    printLines(usage);
    std::printf(".fi\n.SH BESCHREIBUNG\n.nf\n");
    printLines(help.substr(help.find_first_not_of('\n')));
    std::printf(".fi\n");
    std::printf(".SH DATEIEN\n.TP\n.I ~/.config/mirvel.ini\n"
                "die Einstellungen (in \\fB$APPDATA\\fR, wenn gesetzt, sonst in "
                "\\fB$XDG_CONFIG_HOME\\fR)\n"
                ".TP\n.I ~/.cache/mirvel/plan.cache\n"
                "der zuletzt abgerufene Plan (in \\fB$XDG_CACHE_HOME\\fR, wenn gesetzt)\n");
    return std::fclose(stdout) == 0 ? 0 : 1;
}
