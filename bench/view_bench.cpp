// The light view with a plan of 40,000 rows (about 4 MB): the time from
// handing it over to the plan on the screen, the longest the window's event
// loop stood still meanwhile and while the next plan replaced it (goal: no
// stall over 100 ms), the longest paint, and the memory while it is shown.

#include "bench_util.h"
#include "light/light_view.h"
#include "light/page_canvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == field) {
            status >> kb;
            break;
        }
        status.ignore(1 << 10, '\n');
    }
    return kb;
}

long residentKb() {
    return statusKb("VmRSS:");
}

// The most the process held since the peak was last reset.
long peakKb() {
    return statusKb("VmHWM:");
}

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Shown {
    double ms = 0;
    double longestStallMs = 0;
};

// Hands the document over and serves the event loop until it shows, ticking
// every millisecond to find the longest gap between ticks.
// The document is handed over as the program hands it: moved, not copied.
Shown showAndWatch(mirvel::LightView& view, std::string html) {
    QElapsedTimer clock;
    clock.start();
    double lastTick = 0, longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QEventLoop loop;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        longest = std::max(longest, now - lastTick);
        lastTick = now;
        if (view.state() == mirvel::PlanView::State::Complete && !view.busy())
            loop.quit();
    });
    ticker.start();
    // The handing over counts: it runs on the window's thread.
    lastTick = clock.nsecsElapsed() / 1e6;
    view.loadFromMemory(std::move(html));
    loop.exec();
    return {clock.nsecsElapsed() / 1e6, longest};
}

} // namespace

int main(int argc, char** argv) {
    using mirvel::bench::cell;
    using mirvel::bench::summaryRow;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    mirvel::LightView view;
    view.resize(434, 600);
    view.show();
    const std::string small = "<table border=1><tr><td>Mo, 14.12.</td><td>2</td>"
                              "<td>Mathematik</td></tr></table>";
    showAndWatch(view, small);
    const long before = residentKb();

    std::string plan = "<table border=1>";
    for (int row = 0; row < 40000; ++row)
        plan += "<tr><td>Mo, 14.12.</td><td>" + std::to_string(row % 10) +
                "</td><td>Mathematik</td><td>Huber</td><td>Wimmer</td><td>E12</td>"
                "<td>Schularbeit wird verschoben</td></tr>";
    plan += "</table>";
    const Shown big = showAndWatch(view, plan);
    const long shownKb = residentKb();
    // The longest of a few paints of the whole window at the plan's top,
    // middle and end (a grab paints every child, shown or not).
    double paintMs = 0;
    QScrollBar* scroll = view.findChild<QScrollArea*>()->verticalScrollBar();
    for (int at : {0, scroll->maximum() / 2, scroll->maximum()}) {
        scroll->setValue(at);
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer paint;
            paint.start();
            (void)view.grab();
            paintMs = std::max(paintMs, paint.nsecsElapsed() / 1e6);
        }
    }
    scroll->setValue(0);
    // The pointer moved over the plan, cell to cell: each move handled.
    double hoverMs = 0;
    QWidget* canvas = view.findChild<mirvel::PageCanvas*>();
    for (int i = 0; i < 40; ++i) {
        const QPointF at(10 + (i * 37) % 400, 10 + (i * 53) % 580);
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QElapsedTimer handled;
        handled.start();
        QApplication::sendEvent(canvas, &move);
        hoverMs = std::max(hoverMs, handled.nsecsElapsed() / 1e6);
    }
    // Laid out again (the window resized; an image came): the peak over the
    // layout alone. The plan is the only process's: a layout again needs no
    // parse check in a child.
    resetPeak();
    QEventLoop relaid;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!view.busy())
            relaid.quit();
    });
    view.resize(433, 600);
    poll.start(10);
    relaid.exec();
    const double layoutMb = (shownKb - before) / 1024.0;
    const double relayoutPeakMb = (peakKb() - before) / 1024.0;
    const Shown next = showAndWatch(view, small);
    // The largest answer a fetch takes: too heavy to lay out, it is told so.
    std::string huge = "<table>";
    while (huge.size() < (64u << 20) - 200)
        huge += "<tr><td>Mo</td><td>3</td><td>Mathematik</td></tr>";
    huge += "</table>";
    const Shown largest = showAndWatch(view, std::move(huge));

    std::printf("4 MB plan (%.1f MB, 40000 rows): shown after %.1f s, longest stall %.0f ms, "
                "longest paint %.1f ms, memory while shown +%.0f MB, stall while the next plan "
                "replaced it %.0f ms, longest pointer move %.1f ms\n",
                plan.size() / 1048576.0, big.ms / 1000, big.longestStallMs, paintMs,
                (shownKb - before) / 1024.0, next.longestStallMs, hoverMs);
    summaryRow("4 MB plan: handed over to shown", cell("%.1f s", big.ms / 1000), "—", "—", "",
               true);
    summaryRow("4 MB plan: longest stall of the window while laid out",
               cell("%.0f ms", big.longestStallMs), "—", "—", "≤ 100 ms",
               big.longestStallMs <= 100);
    summaryRow("4 MB plan: longest stall while the next plan replaces it",
               cell("%.0f ms", next.longestStallMs), "—", "—", "≤ 100 ms",
               next.longestStallMs <= 100);
    summaryRow("64 MiB plan: longest stall of the window while handed over and told too large",
               cell("%.0f ms", largest.longestStallMs), "—", "—", "≤ 50 ms",
               largest.longestStallMs <= 50);
    summaryRow("4 MB plan: the longest paint of the window", cell("%.1f ms", paintMs), "—", "—",
               "≤ 50 ms", paintMs <= 50);
    summaryRow("4 MB plan: the longest pointer move over it", cell("%.1f ms", hoverMs), "—", "—",
               "≤ 50 ms", hoverMs <= 50);
    summaryRow("4 MB plan: memory while shown", cell("+%.0f MB", (shownKb - before) / 1024.0), "—",
               "—", "", true);
    summaryRow("4 MB plan: peak while laid out again", cell("+%.0f MB", relayoutPeakMb),
               cell("the layout alone +%.0f MB", layoutMb), cell("%.2f", relayoutPeakMb / layoutMb),
               "≤ 1.2", relayoutPeakMb <= 1.2 * layoutMb);
    return 0;
}
