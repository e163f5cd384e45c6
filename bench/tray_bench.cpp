// The program against the least tray program Qt makes (mirvel-bench-bare-
// tray), each started afresh on this display, alternately, in the same run:
// from the start of the process to its icon asking the tray to take it, and
// the memory of its process tree (each page once) once it has settled after
// a start that fetched the sample plan. This program is the tray: it owns
// the display's tray selection and notes when an icon asks to be docked.
//
//   mirvel-bench-tray    needs an X display (xvfb-run) and root for the
//                        memory of the tree

#include "bench_util.h"
#include "tree_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr int kRuns = 7;

double monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The tray host of the freedesktop system tray protocol, as far as an icon
// sees it: the owner of the screen's tray selection, announced to all.
class TrayHost {
public:
    TrayHost() {
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        const xcb_window_t root = screens.data->root;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screens.data->root_visual, 0, nullptr);
        const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
        opcode_ = atom("_NET_SYSTEM_TRAY_OPCODE");
        xcb_set_selection_owner(connection_, window_, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = window_;
        xcb_send_event(connection_, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        xcb_flush(connection_);
        ready_ = true;
    }
    ~TrayHost() { xcb_disconnect(connection_); }

    bool ready() const { return ready_; }

    // The moment an icon asked to be docked, or a negative number when none
    // asked within `seconds`.
    double waitForDock(double seconds) {
        const double until = monotonicMs() + seconds * 1000;
        for (double now; (now = monotonicMs()) < until;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool dock =
                    (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                    reinterpret_cast<xcb_client_message_event_t*>(event)->type == opcode_ &&
                    reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[1] == 0;
                free(event);
                if (dock)
                    return monotonicMs();
            }
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, int(until - now) + 1);
        }
        return -1;
    }

private:
    xcb_atom_t atom(const std::string& name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.c_str()),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t opcode_ = XCB_ATOM_NONE;
    bool ready_ = false;
};

long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    long ticks = 0;
    for (int i = 1; in >> field && i <= 15; ++i)
        if (i == 14 || i == 15)
            ticks += std::atol(field.c_str());
    return ticks;
}

// Until the process used no processor for a second (its start, the fetch
// and the plan behind it done), at most half a minute.
void waitUntilSettled(pid_t pid) {
    long last = -1;
    for (int quiet = 0, i = 0; quiet < 5 && i < 150; ++i) {
        usleep(200 * 1000);
        const long now = cpuTicks(pid);
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
}

struct Run {
    double startMs = -1;
    long aloneKb = 0;
};

Run runOnce(const std::string& program, TrayHost& tray) {
    Run run;
    const double started = monotonicMs();
    const pid_t pid = fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        execl(program.c_str(), program.c_str(), nullptr);
        _exit(127);
    }
    const double docked = tray.waitForDock(30);
    if (docked >= 0) {
        run.startMs = docked - started;
        waitUntilSettled(pid);
        run.aloneKb = mirvel::bench::treeAloneKb(pid);
        for (int i = 0; i < 2; ++i) {
            usleep(500 * 1000);
            run.aloneKb = std::min(run.aloneKb, mirvel::bench::treeAloneKb(pid));
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main() {
    using mirvel::bench::cell;
    using mirvel::bench::summaryRow;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "mirvel-bench-tray: no X display (run it under xvfb-run)\n");
        return 2;
    }
    // The icons go to this tray over X, not to a status notifier host.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const mirvel::bench::ChildRuns runs("tray");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    TrayHost tray;
    if (!tray.ready()) {
        std::fprintf(stderr, "mirvel-bench-tray: the display cannot be reached\n");
        return 2;
    }
    std::vector<double> mineMs, bareMs, mineKb, bareKb;
    for (int i = 0; i < kRuns; ++i) {
        for (auto [program, ms, kb] : {std::tuple{MIRVEL_PROGRAM, &mineMs, &mineKb},
                                       std::tuple{MIRVEL_BARE_TRAY, &bareMs, &bareKb}}) {
            const Run run = runOnce(program, tray);
            if (run.startMs < 0) {
                std::fprintf(stderr, "mirvel-bench-tray: %s put no icon in the tray\n", program);
                return 1;
            }
            ms->push_back(run.startMs);
            kb->push_back(double(run.aloneKb));
        }
    }
    const double mine = median(mineMs), bare = median(bareMs);
    const double mineMb = median(mineKb) / 1024, bareMb = median(bareKb) / 1024;
    std::printf("tray (median of %d)            Mirvel    bare tray program    ratio\n", kRuns);
    std::printf("start to icon in the tray    %7.1f ms   %7.1f ms         %5.2f\n", mine, bare,
                mine / bare);
    summaryRow(cell("process start to the icon in the tray (median of %d)", kRuns),
               cell("%.1f ms", mine), cell("bare tray program %.1f ms", bare),
               cell("%.2f", mine / bare), "≤ 1.5", mine <= 1.5 * bare);
    if (bareMb <= 0) {
        std::printf("the tree counted alone needs the page frames of /proc/PID/pagemap (root)\n");
        return 0;
    }
    std::printf("tree counted alone, settled  %7.1f MB   %7.1f MB         %5.2f\n", mineMb, bareMb,
                mineMb / bareMb);
    summaryRow("process tree counted alone, settled after a start that fetched the plan",
               cell("%.1f MB", mineMb), cell("bare tray program %.1f MB", bareMb),
               cell("%.2f", mineMb / bareMb), "≤ 1.25", mineMb <= 1.25 * bareMb);
    return 0;
}
