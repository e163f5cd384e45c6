// The cost of the slide's ticks: one slide-in tick, a whole slide-in (67
// ticks), a whole slide-out (69 ticks) and one pointer-watch tick, each
// measured on a window of the plan window's size and kind (offscreen) and
// reported per tick.

#include "bench_util.h"
#include "qt/application.h"
#include "qtcore/timer.h"
#include "tray/window_slide.h"
#include "tray_icon.h"

#include <QCursor>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// Times the ticks of a window slide by calling them directly: no event loop is run, so the timers'
// intervals add nothing to the figures. Each round starts a slide-in, steps it until its timer is
// disabled, then does the same for the slide-out, adding up time and ticks per direction. The
// pointer watch is timed afterwards in one long loop, and the averages are printed at the end.
double nowUs() {
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = mirvel::bench::isolateProgram("slide", "http://127.0.0.1:1");
    mirvel::Application application(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::BypassWindowManagerHint);
    window.resize(434, 610);
    mirvel::TrayIcon icon;
    auto* slide = new mirvel::WindowSlide(window, icon);
    QCursor::setPos(2000, 700);

    constexpr int kRounds = 200;
    double upUs = 0, downUs = 0;
    int upTicks = 0, downTicks = 0;
    for (int round = 0; round < kRounds; ++round) {
        slide->pointerAtTray();
        // The clock starts after the call that begins the slide, so only the steps are counted.
        double start = nowUs();
        while (slide->slideInTimer().isEnabled()) {
            slide->stepSlideIn();
            ++upTicks;
        }
        upUs += nowUs() - start;
        slide->putAway();
        start = nowUs();
        while (slide->slideOutTimer().isEnabled()) {
            slide->stepSlideOut();
            ++downTicks;
        }
        downUs += nowUs() - start;
    }
    // The last round ended put away, so the window is slid in again, untimed, before the watch is
    // measured.
    slide->pointerAtTray();
    while (slide->slideInTimer().isEnabled())
        slide->stepSlideIn();
    constexpr int kWatchTicks = 100000;
    const double watchStart = nowUs();
    for (int i = 0; i < kWatchTicks; ++i)
        slide->watchPointer();
    const double watchUs = nowUs() - watchStart;
    std::filesystem::remove_all(dir);

    std::printf("%-28s %10s %12s %12s\n", "slide ticks", "ticks", "us per tick", "us per slide");
    // Whole-number division gives the ticks of one slide: 13400 ticks over 200 rounds print as 67.
    std::printf("%-28s %10d %12.2f %12.1f\n", "slide-in", upTicks / kRounds, upUs / upTicks,
                upUs / kRounds);
    std::printf("%-28s %10d %12.2f %12.1f\n", "slide-out", downTicks / kRounds, downUs / downTicks,
                downUs / kRounds);
    std::printf("%-28s %10d %12.2f %12s\n", "pointer watch", 1, watchUs / kWatchTicks, "-");
    return 0;
}
