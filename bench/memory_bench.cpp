// Peak memory of the program's own process (the view's renderer processes
// aside) while one refresh takes a 16 MB plan page, above its idle footprint.
// The page comes from the sample plan service in a process of its own.

#include "bench_util.h"
#include "page_maker.h"
#include "plan_view.h"
#include "program/program.h"
#include "qt/application.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Takes the second field of statm, the resident pages, and turns it into bytes; a failed read
// leaves 0.
long residentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = mirvel::bench::isolateProgram("memory", "http://127.0.0.1:1");

    const std::size_t pageSize = 16u << 20;
    const std::string pagePath = dir + "/page.html";
    std::ofstream(pagePath, std::ios::binary) << mirvel::bench::makePlanPage(pageSize);
    auto [service, url] = mirvel::bench::startSampleService({"--page", pagePath});

    mirvel::PlanView::prepare();
    mirvel::Application application(argc, argv);
    application.setTitle("Mirvel");
    mirvel::Program program(application); // first refresh: the service is unreachable
    mirvel::PlanWindow& window = program.planWindow();
    // A plan is laid out for a window that is up.
    window.show();
    mirvel::PlanView& view = window.planView();
    (void)QTest::qWaitFor([&] { return view.state() == mirvel::PlanView::State::Complete; }, 5000);
    const long idle = residentBytes();

    std::atomic<bool> sampling{true};
    std::atomic<long> peak{idle};
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak.load(), residentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    setenv("MIRVEL_PLAN_SERVICE", url.c_str(), 1);
    window.items().refresh->trigger();
    (void)QTest::qWaitFor([&] { return view.state() != mirvel::PlanView::State::Complete; }, 20000);
    (void)QTest::qWaitFor([&] { return view.state() == mirvel::PlanView::State::Complete; }, 20000);
    sampling = false;
    sampler.join();

    kill(service, SIGTERM);
    waitpid(service, nullptr, 0);
    std::filesystem::remove_all(dir);

    const double ratio = double(peak - idle) / double(pageSize);
    std::printf("%-28s %10s %12s %12s %8s\n", "refresh memory", "page MB", "idle MB", "peak MB",
                "ratio");
    std::printf("%-28s %10zu %12.1f %12.1f %8.2f\n", "peak above idle / page", pageSize >> 20,
                idle / 1048576.0, peak / 1048576.0, ratio);
    using mirvel::bench::cell;
    mirvel::bench::summaryRow("peak memory of a 16 MB refresh above idle (own process)",
                              cell("%.1f MB", (peak - idle) / 1048576.0), "page size 16 MB",
                              cell("%.2f", ratio), "", true);
    return program.refresher().pageToSave().size() > pageSize / 2 ? 0 : 1;
}
