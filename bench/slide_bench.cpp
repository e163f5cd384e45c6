// The cost of the slide's ticks: one slide-in tick, a whole slide-in (67
// ticks), a whole slide-out (69 ticks) and one pointer-watch tick, each
// measured on the real window (offscreen) and reported per tick.

#include "bench_util.h"
#include "plan_view.h"
#include "qt/application.h"
#include "qtcore/timer.h"
#include "tray/plan_window.h"

#include <QCursor>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

double nowUs() {
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = mirvel::bench::isolateProgram("slide", "http://127.0.0.1:1");
    mirvel::PlanView::prepare();
    mirvel::Application application(argc, argv);
    mirvel::PlanWindow window;
    window.placeAtRightEdge();
    QCursor::setPos(2000, 700);

    constexpr int kRounds = 200;
    double upUs = 0, downUs = 0;
    int upTicks = 0, downTicks = 0;
    for (int round = 0; round < kRounds; ++round) {
        window.pointerAtTray();
        double start = nowUs();
        while (window.slideInTimer().isEnabled()) {
            window.stepSlideIn();
            ++upTicks;
        }
        upUs += nowUs() - start;
        window.slideOut();
        start = nowUs();
        while (window.slideOutTimer().isEnabled()) {
            window.stepSlideOut();
            ++downTicks;
        }
        downUs += nowUs() - start;
    }
    window.pointerAtTray();
    while (window.slideInTimer().isEnabled())
        window.stepSlideIn();
    constexpr int kWatchTicks = 100000;
    const double watchStart = nowUs();
    for (int i = 0; i < kWatchTicks; ++i)
        window.watchPointer();
    const double watchUs = nowUs() - watchStart;
    std::filesystem::remove_all(dir);

    std::printf("%-28s %10s %12s %12s\n", "slide ticks", "ticks", "us per tick", "us per slide");
    std::printf("%-28s %10d %12.2f %12.1f\n", "slide-in", upTicks / kRounds, upUs / upTicks,
                upUs / kRounds);
    std::printf("%-28s %10d %12.2f %12.1f\n", "slide-out", downTicks / kRounds, downUs / downTicks,
                downUs / kRounds);
    std::printf("%-28s %10d %12.2f %12s\n", "pointer watch", 1, watchUs / kWatchTicks, "-");
    return 0;
}
