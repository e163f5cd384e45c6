// From process start to the plan document shown in the view: the program's
// own start-up (first refresh against a loopback service) against a bare
// WebEngine program that shows the same HTML. Both run as fresh processes,
// alternately, in the same run; the medians are compared.
//
//   mirvel-bench-startup                 run the comparison
//   mirvel-bench-startup --mirvel|--bare one child run (prints its finish time)

#include "bench_util.h"
#include "core/plan_text.h"
#include "platform/application.h"
#include "platform/browser_view.h"
#include "program/program.h"

#include <QApplication>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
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

// Prints the moment the view finished its first document load and ends.
void reportWhenLoaded(QWebEnginePage* page, const QString& skipUrl = {}) {
    QObject::connect(page, &QWebEnginePage::loadFinished, [page, skipUrl](bool) {
        if (!skipUrl.isEmpty() && page->url().toString() == skipUrl)
            return;
        std::printf("%.3f\n", monotonicMs());
        std::fflush(stdout);
        std::_Exit(0);
    });
}

int runMirvel(int argc, char** argv) {
    mirvel::BrowserView::prepareEngine();
    mirvel::Application application(argc, argv);
    application.setTitle("Mirvel");
    mirvel::Program program(application);
    // The first refresh ran inside the constructor: the blank page is done,
    // the plan document is loading.
    reportWhenLoaded(program.planWindow().planView().page(), "about:blank");
    program.finishStartup();
    return application.exec();
}

int runBare(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QWebEngineView view;
    reportWhenLoaded(view.page());
    view.setHtml(QString::fromUtf8(samplePlanDocument()));
    return application.exec();
}

// Runs this program in a mode and returns milliseconds from fork to the
// finished load, or a negative number on failure.
double timeChild(const char* self, const char* mode) {
    const double start = monotonicMs();
    const std::string out = mirvel::bench::childOutput(self, mode);
    return out.empty() ? -1 : std::atof(out.c_str()) - start;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--mirvel") == 0)
        return runMirvel(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);

    std::vector<double> mirvelMs, bareMs;
    {
        const mirvel::bench::ChildRuns runs("startup");
        for (int i = 0; i < 7; ++i) {
            mirvelMs.push_back(timeChild(argv[0], "--mirvel"));
            bareMs.push_back(timeChild(argv[0], "--bare"));
        }
    }

    const double m = median(mirvelMs), b = median(bareMs);
    std::printf("%-28s %10s %12s %12s %8s\n", "start to plan shown", "runs", "Mirvel ms", "bare ms",
                "ratio");
    std::printf("%-28s %10zu %12.0f %12.0f %8.2f\n", "medians", mirvelMs.size(), m, b, m / b);
    using mirvel::bench::cell;
    mirvel::bench::summaryRow(
        cell("process start to the plan shown (median of %zu)", mirvelMs.size()),
        cell("%.0f ms", m), cell("bare WebEngine program %.0f ms", b), cell("%.2f", m / b), "≤ 1.5",
        m / b <= 1.5);
    return m > 0 && b > 0 ? 0 : 1;
}
