// From process start to the plan document shown in the view: the program's
// own start-up (first refresh against a loopback service) against a bare
// WebEngine program that shows the same HTML. Both run as fresh processes,
// alternately, in the same run; the medians are compared.
//
// Then a start with a plan kept from an earlier run and a service that
// answers after a second, as a school's service far away does: process
// start to the kept plan shown against process start to the fetched plan
// shown, in the same runs.
//
//   mirvel-bench-startup                         run the comparisons
//   mirvel-bench-startup --mirvel|--bare|--kept  one child run (prints its
//                                                finish times)

#include "bench_util.h"
#include "plan/plan_cache.h"
#include "plan_view.h"
#include "program/program.h"
#include "qt/application.h"
#include "reading/plan_rows.h"
#include "service/plan_text.h"

#include <QApplication>
// The engine only where the build's view is the engine: see the footprint.
#ifdef MIRVEL_BENCH_ENGINE
#include <QWebEnginePage>
#include <QWebEngineView>
#endif
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

double monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

std::string samplePlanDocument() {
    std::ifstream in(MIRVEL_SAMPLE_PAGE, std::ios::binary);
    std::string page((std::istreambuf_iterator<char>(in)), {});
    mirvel::toPlanDocument(page);
    return page;
}

// Prints the moment the plan view showed each of its first `loads`
// documents (not the blank page before each) and ends after the last.
void reportWhenShown(mirvel::PlanView& view, int loads) {
    auto left = std::make_shared<int>(loads);
    QObject::connect(
        &view, &mirvel::PlanView::stateChanged, [&view, left](mirvel::PlanView::State state) {
            if (state != mirvel::PlanView::State::Complete || view.url().scheme() == "about")
                return;
            std::printf("%.3f\n", monotonicMs());
            std::fflush(stdout);
            if (--*left == 0)
                std::_Exit(0);
        });
}

#ifdef MIRVEL_BENCH_ENGINE
// Prints the moment the view finished each of its first `loads` document
// loads and ends after the last.
void reportWhenLoaded(QWebEnginePage* page, const QString& skipUrl = {}, int loads = 1) {
    auto left = std::make_shared<int>(loads);
    QObject::connect(page, &QWebEnginePage::loadFinished, [page, skipUrl, left](bool) {
        if (!skipUrl.isEmpty() && page->url().toString() == skipUrl)
            return;
        std::printf("%.3f\n", monotonicMs());
        std::fflush(stdout);
        if (--*left == 0)
            std::_Exit(0);
    });
}

#endif

int runMirvel(int argc, char** argv, bool kept) {
    // Each start finds the cache as its mode wants it.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"))
        std::filesystem::remove_all(cache);
    if (kept) {
        mirvel::CachedPlan plan;
        plan.plan.page = samplePlanDocument();
        plan.plan.rows = mirvel::readPlanRows(plan.plan.page);
        plan.fetchedAt = std::time(nullptr) - 3600;
        mirvel::storePlanCache(plan);
    }
    mirvel::PlanView::prepare();
    mirvel::Application application(argc, argv);
    application.setTitle("Mirvel");
    mirvel::Program program(application);
    // A plan is laid out for a window that is up: as at once after a click
    // on the tray.
    program.planWindow().show();
    // The first refresh ran inside the constructor, or with a kept plan the
    // kept plan is loading and the first refresh waits for it.
    reportWhenShown(program.planWindow().planView(), kept ? 2 : 1);
    program.finishStartup();
    return application.exec();
}

#ifdef MIRVEL_BENCH_ENGINE
int runBare(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QWebEngineView view;
    reportWhenLoaded(view.page());
    view.setHtml(QString::fromUtf8(samplePlanDocument()));
    return application.exec();
}
#endif

// Runs this program in a mode and returns milliseconds from fork to the
// finished load, or a negative number on failure.
double timeChild(const char* self, const char* mode) {
    const double start = monotonicMs();
    const std::string out = mirvel::bench::childOutput(self, mode);
    return out.empty() ? -1 : std::atof(out.c_str()) - start;
}

// The kept plan's and the fetched plan's finish, in milliseconds from fork.
std::pair<double, double> timeKeptChild(const char* self) {
    const double start = monotonicMs();
    const std::string out = mirvel::bench::childOutput(self, "--kept");
    double kept = -1, fetched = -1;
    if (std::sscanf(out.c_str(), "%lf %lf", &kept, &fetched) != 2)
        return {-1, -1};
    return {kept - start, fetched - start};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

#ifdef MIRVEL_BENCH_ENGINE
constexpr bool kBareBuilt = true;
#else
constexpr bool kBareBuilt = false;
#endif

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--mirvel") == 0)
        return runMirvel(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], "--kept") == 0)
        return runMirvel(argc, argv, true);
#ifdef MIRVEL_BENCH_ENGINE
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);
#endif

    const auto side = mirvel::bench::engineSide(argc, argv, kBareBuilt);
    if (!side)
        return 2;
    const char* build = side->buildBenchmark;
    const char* againstName = build ? "WebEngine build" : "bare WebEngine program";
    const double goal = build ? 0.3 : 1.5;
    std::vector<double> mirvelMs, bareMs;
    {
        const mirvel::bench::ChildRuns runs("startup");
        for (int i = 0; i < 7; ++i) {
            mirvelMs.push_back(timeChild(argv[0], "--mirvel"));
            bareMs.push_back(build ? timeChild(build, "--mirvel") : timeChild(argv[0], "--bare"));
        }
    }

    const double m = median(mirvelMs), b = median(bareMs);
    std::printf("%-28s %10s %12s %12s %8s\n", "start to plan shown", "runs", "Mirvel ms",
                "against ms", "ratio");
    std::printf("%-28s %10zu %12.0f %12.0f %8.2f\n", "medians", mirvelMs.size(), m, b, m / b);
    using mirvel::bench::cell;
    mirvel::bench::summaryRow(
        cell("process start to the plan shown (median of %zu)", mirvelMs.size()),
        cell("%.0f ms", m), cell("%s %.0f ms", againstName, b), cell("%.2f", m / b),
        cell("≤ %.1f", goal), m / b <= goal);

    std::vector<double> keptMs, fetchedMs;
    {
        const mirvel::bench::ChildRuns runs("startup-kept", {"--delay", "1000"});
        for (int i = 0; i < 5; ++i) {
            const auto [kept, fetched] = timeKeptChild(argv[0]);
            keptMs.push_back(kept);
            fetchedMs.push_back(fetched);
        }
    }
    const double k = median(keptMs), f = median(fetchedMs);
    std::printf("%-28s %10s %12s %12s %8s\n", "start with a kept plan", "runs", "kept ms",
                "fetched ms", "ratio");
    std::printf("%-28s %10zu %12.0f %12.0f %8.2f\n", "medians", keptMs.size(), k, f, k / f);
    mirvel::bench::summaryRow(
        cell("process start to the kept plan shown (median of %zu)", keptMs.size()),
        cell("%.0f ms", k), cell("to the fetched plan, service answering after 1 s: %.0f ms", f),
        cell("%.2f", k / f), "≤ 0.5", k > 0 && k / f <= 0.5);
    return m > 0 && b > 0 && k > 0 && f > 0 ? 0 : 1;
}
