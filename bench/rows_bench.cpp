// What a refresh adds to tell what changed, against the refresh text work of
// the same page, measured side by side in one run: a plan that is the same
// byte for byte is only compared as bytes; a changed one is read as rows,
// the plan before it too, and the rows are compared.

#include "bench_util.h"
#include "page_maker.h"
#include "plan/plan_changes.h"
#include "reading/contained_rows.h"
#include "reading/plan_rows.h"
#include "service/plan_text.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// A timetable program's monitor page of about `size` bytes: its head, the
// day's title and messages, and substitutions under class group rows.
std::string monitorPage(std::size_t size) {
    std::string page =
        "<html><body><!-- Supplierungen Begin --><table class=\"mon_head\"><tr><td></td><td>"
        "<p>Muster-Gymnasium<br>Untis 2026<br>Stand: 15.12.2026 12:59</p></td></tr></table>"
        "<center><div class=\"mon_title\">16.12.2026 Mittwoch, Woche B</div>"
        "<table class=\"info\"><tr class=\"info\"><th class=\"info\" colspan=\"2\">Nachrichten "
        "zum Tag</th></tr><tr class=\"info\"><td class=\"info\">Abwesende Lehrer</td>"
        "<td class=\"info\">Mül, Sch</td></tr></table><table class=\"mon_list\"><tr "
        "class=\"list\"><th class=\"list\">Stunde</th><th class=\"list\">Vertreter</th><th "
        "class=\"list\">Fach</th><th class=\"list\">Raum</th><th class=\"list\">(Lehrer)</th>"
        "<th class=\"list\">Art</th><th class=\"list\">Vertretungs-Text</th></tr>\n";
    for (int group = 0; page.size() < size; ++group) {
        page += "<tr class='list'><td class='list inline_header' colspan=\"7\">" +
                std::to_string(5 + group % 8) + char('a' + group % 4) + "</td></tr>\n";
        for (int period = 1; period <= 5 && page.size() < size; ++period)
            page += "<tr class='list odd'><td class=\"list\">" + std::to_string(period) +
                    "</td><td class=\"list\">ENE</td><td class=\"list\"><s>M</s></td><td "
                    "class=\"list\">R2G</td><td class=\"list\"><s>MAJ</s></td><td "
                    "class=\"list\">Vertretung</td><td class=\"list\">Aufgaben im "
                    "Moodle</td></tr>\n";
    }
    return page + "</table></center><!-- Supplierungen Ende --></body></html>\n";
}

} // namespace

int main() {
    std::printf("%-34s %10s %12s %14s %8s\n", "telling what changed", "page MB", "ms",
                "text work ms", "ratio");
    const std::string page = mirvel::bench::makePlanPage(1 << 20, true);
    std::string document = page;
    mirvel::toPlanDocument(document);
    const std::string same = document;
    // The plan before: one row less, so that the comparison finds a change.
    std::string before = document;
    before.erase(before.rfind("<tr>"), before.rfind("</table>") - before.rfind("<tr>"));

    std::size_t sink = 0;
    std::string work;
    std::string viewBytes;
    double text = 1e9;
    for (int i = 0; i < 20; ++i) {
        work = page;
        text = std::min(text, mirvel::bench::bestSeconds(1, [&] {
                            mirvel::toPlanDocument(work);
                            mirvel::joinLinesCrLf(work, viewBytes);
                        }));
        sink += viewBytes.size();
    }
    const double unchanged = mirvel::bench::bestSeconds(20, [&] { sink += same == document; });
    const double changed = mirvel::bench::bestSeconds(10, [&] {
        sink += mirvel::comparePlans(mirvel::readPlanRows(before), mirvel::readPlanRows(document))
                    .count();
    });
    // As a refresh does it: the plan before was read when it came.
    const mirvel::PlanRows beforeRows = mirvel::readPlanRows(before);
    const double contained = mirvel::bench::bestSeconds(5, [&] {
        const auto rows = mirvel::readPlanRowsContained(document);
        sink += rows ? mirvel::comparePlans(beforeRows, *rows).count() : 0;
    });
    const double mb = double(page.size()) / (1 << 20);
    auto line = [&](const char* what, double seconds) {
        std::printf("%-34s %10.1f %12.3f %14.3f %8.1f\n", what, mb, seconds * 1e3, text * 1e3,
                    seconds / text);
    };
    line("unchanged: bytes compared", unchanged);
    line("changed: both read, compared", changed);
    line("changed, read in a child process", contained);
    auto row = [&](const char* what, double seconds) {
        mirvel::bench::summaryRow(what, mirvel::bench::cell("%.2f ms", seconds * 1e3),
                                  mirvel::bench::cell("refresh text work %.2f ms", text * 1e3),
                                  mirvel::bench::cell("%.1f", seconds / text), "≤ 2",
                                  seconds / text <= 2);
    };
    row("telling what changed, unchanged 1 MB plan", unchanged);
    row("telling what changed, changed 1 MB plan", contained);

    // Reading a real export's substitutions, beside the same page's text work.
    const std::string monitor = monitorPage(100 << 10);
    std::string monitorDocument = monitor;
    mirvel::toPlanDocument(monitorDocument);
    double monitorText = 1e9;
    for (int i = 0; i < 20; ++i) {
        work = monitor;
        monitorText = std::min(monitorText, mirvel::bench::bestSeconds(1, [&] {
                                   mirvel::toPlanDocument(work);
                                   mirvel::joinLinesCrLf(work, viewBytes);
                               }));
    }
    const double reading = mirvel::bench::bestSeconds(
        20, [&] { sink += mirvel::readPlanRows(monitorDocument).rows.size(); });
    std::printf("%-34s %10.2f %12.3f %14.3f %8.1f\n", "100 KB monitor page read",
                double(monitor.size()) / (1 << 20), reading * 1e3, monitorText * 1e3,
                reading / monitorText);
    mirvel::bench::summaryRow("reading a 100 KB monitor page as substitutions",
                              mirvel::bench::cell("%.2f ms", reading * 1e3),
                              mirvel::bench::cell("refresh text work %.2f ms", monitorText * 1e3),
                              mirvel::bench::cell("%.1f", reading / monitorText), "< 10 ms",
                              reading < 0.010);
    if (sink == 0)
        std::puts("");
}
