// Memory of the whole process tree (the program and the view's engine
// processes) once the first plan shows and after 100 more refreshes, against
// a bare WebEngine program that shows the same HTML as often. Each side runs
// as a fresh child of this program, one after the other, in the same run.
//
// Two measures: the tree counted alone, every physical page it maps once,
// whoever else maps it too (from the page frame numbers in
// /proc/PID/pagemap, which only root may read); and the proportional set
// size, which shares a page among all processes that map it and so drifts
// with whatever else runs.
//
//   mirvel-bench-footprint                 run the comparison
//   mirvel-bench-footprint --mirvel|--bare one child run (prints six sizes in kB)

#include "bench_util.h"
#include "plan_view.h"
#include "program/program.h"
#include "qt/application.h"
#include "service/plan_text.h"
#include "tree_memory.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
// The engine only where the build's view is the engine: linked into the
// default build, its libraries alone would count against the light view.
#ifdef MIRVEL_BENCH_ENGINE
#include "engine/engine_view.h"
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#else
class QWebEnginePage;
#endif
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr int kRefreshes = 100;

struct Footprint {
    long aloneKb = 0;
    long pssKb = 0;
};

Footprint treeFootprintNow() {
    Footprint f;
    std::unordered_set<std::uint64_t> frames;
    for (pid_t pid : mirvel::bench::processTree(getpid())) {
        f.pssKb += mirvel::bench::pssKb(pid);
        mirvel::bench::addFrames(pid, frames);
    }
    f.aloneKb = long(frames.size()) * (sysconf(_SC_PAGESIZE) / 1024);
    return f;
}

// This process and all its descendants once settled. Both sides run with
// the script engine's collector exposed and collect before each measure, so
// that garbage the next collection would free anyway counts on neither; the
// smallest of several samples evens out what the engine frees a moment
// later.
Footprint treeFootprint(QWebEnginePage* page) {
    // The program's own world runs with the page's scripts off. The light
    // view has no collector.
#ifdef MIRVEL_BENCH_ENGINE
    if (page)
        page->runJavaScript(QStringLiteral("gc()"), QWebEngineScript::ApplicationWorld);
#else
    (void)page;
#endif
    QTest::qWait(2000);
    Footprint least = treeFootprintNow();
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(1000);
        const Footprint now = treeFootprintNow();
        least.aloneKb = std::min(least.aloneKb, now.aloneKb);
        least.pssKb = std::min(least.pssKb, now.pssKb);
    }
    return least;
}

// Prints the sizes after start-up, after kRefreshes refreshes and after as
// many again; the second span shows whether the first one's growth goes on.
template <class Refresh> void measureRefreshes(QWebEnginePage* page, Refresh refresh) {
    const Footprint start = treeFootprint(page);
    for (int i = 0; i < kRefreshes; ++i)
        refresh();
    const Footprint once = treeFootprint(page);
    for (int i = 0; i < kRefreshes; ++i)
        refresh();
    const Footprint twice = treeFootprint(page);
    std::printf("%ld %ld %ld %ld %ld %ld\n", start.aloneKb, once.aloneKb, twice.aloneKb,
                start.pssKb, once.pssKb, twice.pssKb);
}

int runMirvel(int argc, char** argv) {
    mirvel::PlanView::prepare();
    mirvel::Application application(argc, argv);
    application.setTitle("Mirvel");
    mirvel::Program program(application);
    mirvel::PlanWindow& window = program.planWindow();
    // A plan is laid out for a window that is up.
    window.show();
    auto shown = [&] {
        for (int i = 0; i < 2000 && window.planView().state() != mirvel::PlanView::State::Complete;
             ++i)
            QTest::qWait(5);
    };
    shown();
    QWebEnginePage* page = nullptr;
#ifdef MIRVEL_BENCH_ENGINE
    page = static_cast<mirvel::EngineView&>(window.planView()).page();
#endif
    measureRefreshes(page, [&] {
        window.items().refresh->trigger();
        shown();
    });
    return 0;
}

#ifdef MIRVEL_BENCH_ENGINE
std::string samplePlanDocument() {
    std::ifstream in(MIRVEL_SAMPLE_PAGE, std::ios::binary);
    std::string page((std::istreambuf_iterator<char>(in)), {});
    mirvel::toPlanDocument(page);
    return page;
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
#endif

struct Sizes {
    long start = 0, once = 0, twice = 0;
};

// The sizes a child run printed, counted alone and as PSS, or zeros.
std::pair<Sizes, Sizes> measureChild(const char* self, const char* mode) {
    Sizes alone, pss;
    std::istringstream(mirvel::bench::childOutput(self, mode)) >> alone.start >> alone.once >>
        alone.twice >> pss.start >> pss.once >> pss.twice;
    return {alone, pss};
}

// What the program is measured against: a bare WebEngine program, or the
// program of a build with the browser engine view, with the goals of each.
struct Against {
    std::string name;
    double sizeGoal;   // the largest ratio
    double growthGoal; // the largest growth over the first refreshes
};

// The table rows of one measure: after start-up and after the refreshes
// against the other program, and the growth over both spans of refreshes.
void summarize(const char* measure, const Sizes& m, const Sizes& b, const Against& against) {
    using mirvel::bench::cell;
    std::printf("%-28s %10s %12s %12s %8s\n", measure, "refreshes", "Mirvel MB", "against MB",
                "ratio");
    for (auto [what, count, mine, bare] :
         {std::tuple{"after start-up", 0, m.start, b.start},
          std::tuple{"after refreshes", kRefreshes, m.once, b.once},
          std::tuple{"after refreshes", 2 * kRefreshes, m.twice, b.twice}})
        std::printf("%-28s %10d %12.1f %12.1f %8.2f\n", what, count, mine / 1024.0, bare / 1024.0,
                    double(mine) / double(bare));

    auto growth = [](long from, long to) { return double(to) / double(from); };
    const double first = double(m.start) / double(b.start), once = double(m.once) / double(b.once);
    mirvel::bench::summaryRow(cell("%s after start-up", measure), cell("%.1f MB", m.start / 1024.0),
                              cell("%s %.1f MB", against.name.c_str(), b.start / 1024.0),
                              cell("%.2f", first), cell("≤ %.1f", against.sizeGoal),
                              first <= against.sizeGoal);
    mirvel::bench::summaryRow(
        cell("%s after %d refreshes", measure, kRefreshes), cell("%.1f MB", m.once / 1024.0),
        cell("%s %.1f MB", against.name.c_str(), b.once / 1024.0), cell("%.2f", once),
        cell("≤ %.1f", against.sizeGoal), once <= against.sizeGoal);
    const double g = growth(m.start, m.once);
    mirvel::bench::summaryRow(
        cell("%s, growth over the first %d refreshes", measure, kRefreshes),
        cell("%+.1f %%", 100 * (g - 1)),
        cell("%s %+.1f %%", against.name.c_str(), 100 * (growth(b.start, b.once) - 1)),
        cell("%.3f", g), cell("≤ %.2f", against.growthGoal), g <= against.growthGoal);
    const double g2 = growth(m.once, m.twice);
    mirvel::bench::summaryRow(
        cell("%s, growth over the next %d refreshes", measure, kRefreshes),
        cell("%+.1f %%", 100 * (g2 - 1)),
        cell("%s %+.1f %%", against.name.c_str(), 100 * (growth(b.once, b.twice) - 1)),
        cell("%.3f", g2), "", true);
}

} // namespace

#ifdef MIRVEL_BENCH_ENGINE
constexpr bool kBareBuilt = true;
#else
constexpr bool kBareBuilt = false;
#endif

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--mirvel") == 0)
        return runMirvel(argc, argv);
#ifdef MIRVEL_BENCH_ENGINE
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);
#endif

    const auto side = mirvel::bench::engineSide(argc, argv, kBareBuilt);
    if (!side)
        return 2;
    const char* build = side->buildBenchmark;
    const Against against = build ? Against{"WebEngine build", 0.2, 1.01}
                                  : Against{"bare WebEngine program", 1.3, 1.05};
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--js-flags=--expose-gc", 1);
    std::pair<Sizes, Sizes> m, b;
    {
        const mirvel::bench::ChildRuns runs("footprint");
        m = measureChild(argv[0], "--mirvel");
        b = build ? measureChild(build, "--mirvel") : measureChild(argv[0], "--bare");
    }
    if (m.first.start > 0 && b.first.start > 0)
        summarize("process tree counted alone", m.first, b.first, against);
    else
        std::printf("the tree counted alone needs the page frames of /proc/PID/pagemap (root)\n");
    summarize("process tree PSS", m.second, b.second, against);
    return m.second.start > 0 && b.second.start > 0 ? 0 : 1;
}
