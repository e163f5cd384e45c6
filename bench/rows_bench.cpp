// What a refresh adds to tell what changed, against the refresh text work of
// the same page, measured side by side in one run: a plan that is the same
// byte for byte is only compared as bytes; a changed one is read as rows,
// the plan before it too, and the rows are compared.

#include "bench_util.h"
#include "core/contained_rows.h"
#include "core/plan_changes.h"
#include "core/plan_rows.h"
#include "core/plan_text.h"
#include "page_maker.h"

#include <algorithm>
#include <cstdio>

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
    const double contained = mirvel::bench::bestSeconds(5, [&] {
        sink +=
            mirvel::comparePlansContained(before, document).value_or(mirvel::PlanChanges{}).count();
    });
    const double mb = double(page.size()) / (1 << 20);
    auto line = [&](const char* what, double seconds) {
        std::printf("%-34s %10.1f %12.3f %14.3f %8.1f\n", what, mb, seconds * 1e3, text * 1e3,
                    seconds / text);
    };
    line("unchanged: bytes compared", unchanged);
    line("changed: both read, compared", changed);
    line("changed, in a child process", contained);
    auto row = [&](const char* what, double seconds) {
        mirvel::bench::summaryRow(what, mirvel::bench::cell("%.2f ms", seconds * 1e3),
                                  mirvel::bench::cell("refresh text work %.2f ms", text * 1e3),
                                  mirvel::bench::cell("%.1f", seconds / text), "≤ 2",
                                  seconds / text <= 2);
    };
    row("telling what changed, unchanged 1 MB plan", unchanged);
    row("telling what changed, changed 1 MB plan", contained);
    if (sink == 0)
        std::puts("");
}
