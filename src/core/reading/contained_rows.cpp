#include "reading/contained_rows.h"

#include "plan/plan_codec.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <gumbo.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirvel {

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// Runs `work` in a child process and gives what it wrote, when the child
// ended well within the limit.
template <class Work>
std::optional<std::string> inChild(std::chrono::milliseconds limit, Work work,
                                   const std::atomic<bool>* cancelled = nullptr) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        // Only the parse and the write: no handler, no destructor of the
        // program runs here. The limit is processor time, so a busy
        // machine gives the same outcome as an idle one; past it the
        // system ends the child, without a core file.
        ::close(pipeEnds[0]);
        const auto seconds = rlim_t(std::max<std::int64_t>(1, (limit.count() + 999) / 1000));
        const rlimit cpu{seconds, seconds + 1}, core{0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
        ::setrlimit(RLIMIT_CPU, &cpu);
        const bool ok = writeAll(pipeEnds[1], work());
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    // Only for a child that stopped without using the processor (it can
    // only wait for the pipe, which is read throughout).
    const auto deadline = std::chrono::steady_clock::now() + limit * 20;
    std::string bytes;
    bool whole = false;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || (cancelled && *cancelled))
            break;
        pollfd p{pipeEnds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<std::int64_t>(left.count(), 100)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        bytes.append(buffer, std::size_t(n));
    }
    ::close(pipeEnds[0]);
    if (!whole)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<PlanRows> readPlanRowsContained(std::string_view document,
                                              std::chrono::milliseconds limit,
                                              const std::atomic<bool>* cancelled) {
    if (document.size() > kMaxRowsDocument)
        return std::nullopt;
    const auto bytes = inChild(
        limit,
        [&] {
            std::string out;
            encodePlanRows(out, readPlanRows(document));
            return out;
        },
        cancelled);
    if (!bytes)
        return std::nullopt;
    PlanDecoder in(*bytes);
    PlanRows rows;
    if (!in.planRows(rows) || !in.done())
        return std::nullopt;
    return rows;
}

bool parsesInTime(std::string_view document, std::chrono::milliseconds limit) {
    return inChild(limit, [&] {
               // The child ends right after; the tree is never freed.
               gumbo_parse_with_options(&kGumboDefaultOptions, document.data(), document.size());
               return std::string("parsed");
           }) == std::string("parsed");
}

} // namespace mirvel
