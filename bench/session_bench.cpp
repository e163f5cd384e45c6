// A session on a poor school network, and a second start.
//
// The longest stall of the window's event loop while the plan service drips
// its answer over 30 s: a 5 ms timer runs beside the refresh, and the widest
// gap between its ticks is the stall.
//
// Then the program runs as a process of its own, and a second start hands
// over to it: the time from the second start to its end, and whether one
// process is left.

#include "bench_util.h"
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

// The longest the window's thread was away while a refresh took `dripMs`.
double longestStallMs(mirvel::Program& program) {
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
    program.refresher().refreshPlan();
    (void)QTest::qWaitFor([&] { return !program.busy(); }, 120000);
    std::printf("longest stall ended %.1f s after the refresh began, which took %.1f s\n",
                longestAt / 1000, clock.nsecsElapsed() / 1e9);
    return longest;
}

bool configured(const std::string& ini) {
    std::ifstream in(ini);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return text.find("int=") != std::string::npos;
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

    double stallMs = 0;
    {
        mirvel::PlanView::prepare();
        mirvel::Application application(argc, argv);
        application.setTitle("Mirvel");
        mirvel::Program program(application);
        (void)QTest::qWaitFor([&] { return !program.busy(); }, 120000);
        stallMs = longestStallMs(program);
    }
    kill(service, SIGTERM);
    waitpid(service, nullptr, 0);

    // The running program, then second starts.
    const pid_t first = startProgram();
    for (int i = 0; i < 600 && !configured(dir + "/mirvel.ini"); ++i)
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
    std::printf("second start to its end: median %.0f ms, longest %.0f ms; one process left: "
                "%s\n",
                median, handOvers.back(), allEnded && firstRuns ? "yes" : "no");
    summaryRow("longest stall of the window while the plan drips for 30 s",
               cell("%.1f ms", stallMs), "—", "—", "≤ 50 ms", stallMs <= 50);
    summaryRow("a second start hands over and ends (median of 5)", cell("%.0f ms", median), "—",
               "—", "≤ 300 ms, one process left", median <= 300 && allEnded && firstRuns);
    return 0;
}
