// Proportional set size of the whole process tree (the program and the
// view's engine processes) once the first plan shows and after 100 more
// refreshes, against a bare WebEngine program that shows the same HTML as
// often. Each side runs as a fresh child of this program, one after the
// other, in the same run.
//
//   mirvel-bench-footprint                 run the comparison
//   mirvel-bench-footprint --mirvel|--bare one child run (prints two sizes in kB)

#include "bench_util.h"
#include "core/plan_text.h"
#include "platform/application.h"
#include "platform/browser_view.h"
#include "program/program.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRefreshes = 100;

std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> out;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream in(task.path() / "children");
        for (pid_t child; in >> child;)
            out.push_back(child);
    }
    return out;
}

long pssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("Pss:"))
            return std::stol(line.substr(4));
    return 0;
}

long treePssKbNow() {
    long total = 0;
    std::vector<pid_t> all{getpid()};
    for (std::size_t i = 0; i < all.size(); ++i) {
        total += pssKb(all[i]);
        for (pid_t child : childrenOf(all[i]))
            all.push_back(child);
    }
    return total;
}

// This process and all its descendants once settled. Both sides run with
// the script engine's collector exposed and collect before each measure, so
// that garbage the next collection would free anyway counts on neither; the
// smallest of several samples evens out what the engine frees a moment
// later.
long treePssKb(QWebEnginePage* page) {
    // The program's own world runs with the page's scripts off.
    page->runJavaScript(QStringLiteral("gc()"), QWebEngineScript::ApplicationWorld);
    QTest::qWait(2000);
    long least = treePssKbNow();
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(1000);
        least = std::min(least, treePssKbNow());
    }
    return least;
}

std::string samplePlanDocument() {
    std::ifstream in(MIRVEL_SAMPLE_PAGE, std::ios::binary);
    std::string page((std::istreambuf_iterator<char>(in)), {});
    mirvel::toPlanDocument(page);
    return page;
}

// Prints the sizes after start-up, after kRefreshes refreshes and after as
// many again; the second span shows whether the first one's growth goes on.
template <class Refresh> void measureRefreshes(QWebEnginePage* page, Refresh refresh) {
    const long start = treePssKb(page);
    for (int i = 0; i < kRefreshes; ++i)
        refresh();
    const long once = treePssKb(page);
    for (int i = 0; i < kRefreshes; ++i)
        refresh();
    std::printf("%ld %ld %ld\n", start, once, treePssKb(page));
}

int runMirvel(int argc, char** argv) {
    mirvel::BrowserView::prepareEngine();
    mirvel::Application application(argc, argv);
    application.setTitle("Mirvel");
    mirvel::Program program(application);
    mirvel::PlanWindow& window = program.planWindow();
    auto shown = [&] {
        for (int i = 0; i < 2000 && window.planView().readyState() != mirvel::BrowserView::Complete;
             ++i)
            QTest::qWait(5);
    };
    shown();
    measureRefreshes(window.planView().page(), [&] {
        window.items().refresh->trigger();
        shown();
    });
    return 0;
}

int runBare(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QWebEngineView view;
    QSignalSpy loaded(view.page(), &QWebEnginePage::loadFinished);
    const QString html = QString::fromUtf8(samplePlanDocument());
    view.setHtml(html);
    loaded.wait(10000);
    measureRefreshes(view.page(), [&] {
        loaded.clear();
        view.setHtml(html);
        loaded.wait(10000);
    });
    return 0;
}

struct Sizes {
    long start = 0, once = 0, twice = 0;
};

// The sizes a child run printed, or zeros.
Sizes measureChild(const char* self, const char* mode) {
    Sizes sizes;
    std::istringstream(mirvel::bench::childOutput(self, mode)) >> sizes.start >> sizes.once >>
        sizes.twice;
    return sizes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--mirvel") == 0)
        return runMirvel(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);

    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--js-flags=--expose-gc", 1);
    Sizes m, b;
    {
        const mirvel::bench::ChildRuns runs("footprint");
        m = measureChild(argv[0], "--mirvel");
        b = measureChild(argv[0], "--bare");
    }

    std::printf("%-28s %10s %12s %12s %8s\n", "process tree PSS", "refreshes", "Mirvel MB",
                "bare MB", "ratio");
    for (auto [what, count, mine, bare] :
         {std::tuple{"after start-up", 0, m.start, b.start},
          std::tuple{"after refreshes", kRefreshes, m.once, b.once},
          std::tuple{"after refreshes", 2 * kRefreshes, m.twice, b.twice}})
        std::printf("%-28s %10d %12.1f %12.1f %8.2f\n", what, count, mine / 1024.0, bare / 1024.0,
                    double(mine) / double(bare));

    using mirvel::bench::cell;
    auto growth = [](long from, long to) { return double(to) / double(from); };
    const double first = double(m.start) / double(b.start), once = double(m.once) / double(b.once);
    mirvel::bench::summaryRow("PSS of the process tree after start-up",
                              cell("%.1f MB", m.start / 1024.0),
                              cell("bare WebEngine program %.1f MB", b.start / 1024.0),
                              cell("%.2f", first), "≤ 1.3", first <= 1.3);
    mirvel::bench::summaryRow(cell("PSS of the process tree after %d refreshes", kRefreshes),
                              cell("%.1f MB", m.once / 1024.0),
                              cell("bare WebEngine program %.1f MB", b.once / 1024.0),
                              cell("%.2f", once), "≤ 1.3", once <= 1.3);
    const double g = growth(m.start, m.once);
    mirvel::bench::summaryRow(
        cell("PSS growth over the first %d refreshes", kRefreshes), cell("%+.1f %%", 100 * (g - 1)),
        cell("bare WebEngine program %+.1f %%", 100 * (growth(b.start, b.once) - 1)),
        cell("%.3f", g), "≤ 1.05", g <= 1.05);
    const double g2 = growth(m.once, m.twice);
    mirvel::bench::summaryRow(
        cell("PSS growth over the next %d refreshes", kRefreshes), cell("%+.1f %%", 100 * (g2 - 1)),
        cell("bare WebEngine program %+.1f %%", 100 * (growth(b.once, b.twice) - 1)),
        cell("%.3f", g2), "", true);
    return m.start > 0 && b.start > 0 ? 0 : 1;
}
