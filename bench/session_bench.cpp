// A session on a poor school network, a plan near the fetch's bound, and a
// second start.
//
// The longest stall of the window's event loop while the plan service drips
// its answer over 30 s: a 5 ms timer runs beside the refresh, and the widest
// gap between its ticks is the stall. The same while a plan of 63 MiB comes,
// is compared with the one before, shown, kept for the next start and saved
// to the auto-save file; then how long a start with that plan kept works
// before the window serves its first event, and its longest stall until
// the first refresh is over.
//
// Then the program runs as a process of its own, and a second start hands
// over to it: the time from the second start to its end, and whether one
// process is left.

#include "bench_util.h"
#include "page_maker.h"
#include "plan_view.h"
#include "program/program.h"
#include "qt/application.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using mirvel::bench::cell;
using mirvel::bench::summaryRow;

// The longest the window's thread was away until the program was done with
// what it was busy with, a refresh asked for first unless `refresh` is false.
double longestStallMs(mirvel::Program& program, bool refresh = true) {
    QElapsedTimer clock;
    clock.start();
    double last = 0, longest = 0, longestAt = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        if (now - last > longest) {
            longest = now - last;
            longestAt = now;
        }
        last = now;
    });
    ticks.start(5);
    if (refresh)
        program.refresher().refreshPlan();
    (void)QTest::qWaitFor([&] { return !program.busy(); }, 120000);
    std::printf("longest stall ended %.1f s after it began, which took %.1f s\n", longestAt / 1000,
                clock.nsecsElapsed() / 1e9);
    return longest;
}

// The running program is there for a second start once its hand-over
// socket is (the configuration, written by the runs before, says nothing).
bool listening(const std::string& runtime) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(runtime, ec))
        if (entry.is_socket())
            return true;
    return false;
}

pid_t startProgram(const char* flag = nullptr) {
    pid_t pid = fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        execl(MIRVEL_PROGRAM, MIRVEL_PROGRAM, flag, nullptr);
        _exit(127);
    }
    return pid;
}

} // namespace

int main(int argc, char** argv) {
    const double dripSeconds = 30;
    auto [service, url] =
        mirvel::bench::startSampleService({"--drip", std::to_string(int(dripSeconds * 1000))});
    const std::string dir = mirvel::bench::isolateProgram("session", url);
    // No session bus: the hand-over goes by the socket in a folder of our own.
    const std::string runtime = dir + "/runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");

    // The big plan in a folder of its own, saved there too.
    const std::string bigDir = mirvel::bench::isolateProgram("session-big", "");
    const std::string bigPage = bigDir + "/big.html";
    std::ofstream(bigPage, std::ios::binary) << mirvel::bench::makePlanPage(63u << 20, true);
    std::ofstream(bigDir + "/mirvel.ini") << "[save]\nauto=" << bigDir << "/saved.html\n";
    auto [bigService, bigUrl] = mirvel::bench::startSampleService({"--page", bigPage});
    mirvel::bench::isolateProgram("session", url);
    double stallMs = 0, bigStallMs = 0, keptStartMs = 0, keptStallMs = 0;
    {
        mirvel::PlanView::prepare();
        mirvel::Application application(argc, argv);
        application.setTitle("Mirvel");
        {
            mirvel::Program program(application);
            // A plan is laid out for a window that is up, as in use.
            program.planWindow().show();
            (void)QTest::qWaitFor([&] { return !program.busy(); }, 120000);
            stallMs = longestStallMs(program);
        }
        mirvel::bench::isolateProgram("session-big", bigUrl);
        {
            mirvel::Program program(application);
            program.planWindow().show();
            (void)QTest::qWaitFor([&] { return !program.busy(); }, 120000);
            bigStallMs = longestStallMs(program);
        }
        QElapsedTimer took;
        took.start();
        mirvel::Program program(application);
        keptStartMs = took.nsecsElapsed() / 1e6;
        program.planWindow().show();
        keptStallMs = longestStallMs(program, false);
    }
    std::filesystem::remove_all(bigDir);
    mirvel::bench::isolateProgram("session", url);
    for (pid_t s : {service, bigService}) {
        kill(s, SIGTERM);
        waitpid(s, nullptr, 0);
    }

    // The running program, then second starts.
    const pid_t first = startProgram();
    for (int i = 0; i < 600 && !listening(runtime); ++i)
        usleep(100000);
    std::vector<double> handOvers;
    bool allEnded = true;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer took;
        took.start();
        const pid_t second = startProgram();
        int status = 0;
        waitpid(second, &status, 0);
        handOvers.push_back(took.nsecsElapsed() / 1e6);
        allEnded = allEnded && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const bool firstRuns = waitpid(first, nullptr, WNOHANG) == 0;
    kill(first, SIGTERM);
    waitpid(first, nullptr, 0);
    std::filesystem::remove_all(dir);

    std::sort(handOvers.begin(), handOvers.end());
    const double median = handOvers[handOvers.size() / 2];
    std::printf("longest stall while the answer drips for %.0f s: %.1f ms\n", dripSeconds, stallMs);
    std::printf("longest stall while a 63 MiB plan is refreshed: %.1f ms\n", bigStallMs);
    std::printf("a start with the 63 MiB plan kept: %.1f ms before the event loop, then stalls of "
                "at most %.1f ms until its first refresh is over\n",
                keptStartMs, keptStallMs);
    std::printf("second start to its end: median %.0f ms, longest %.0f ms; one process left: "
                "%s\n",
                median, handOvers.back(), allEnded && firstRuns ? "yes" : "no");
    summaryRow("longest stall of the window while the plan drips for 30 s",
               cell("%.1f ms", stallMs), "—", "—", "≤ 50 ms", stallMs <= 50);
    summaryRow("63 MiB plan: longest stall of the window while it is refreshed, shown, kept and "
               "saved",
               cell("%.1f ms", bigStallMs), "—", "—", "≤ 50 ms", bigStallMs <= 50);
    summaryRow("63 MiB plan kept: the start's work on the window's thread before its events, "
               "and its longest stall until the first refresh is over",
               cell("%.0f ms, %.1f ms", keptStartMs, keptStallMs), "—", "—", "≤ 50 ms",
               std::max(keptStartMs, keptStallMs) <= 50);
    summaryRow("a second start hands over and ends (median of 5)", cell("%.0f ms", median), "—",
               "—", "≤ 300 ms, one process left", median <= 300 && allEnded && firstRuns);
    return 0;
}
