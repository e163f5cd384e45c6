#include "reading/contained_rows.h"

#include "plan/plan_codec.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gumbo.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mirvel {

namespace {

constexpr const char* kRowsRequest = "rows";
constexpr const char* kParseRequest = "parse";
constexpr std::string_view kParsed = "parsed";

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

// Where the reader is: beside the program in a build, in the folder for
// programs' helpers once installed (/usr/bin/mirvel,
// /usr/libexec/mirvel/mirvel-rows), one folder up for the tests.
std::string readerPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / "../libexec/mirvel" / kRowsReaderName, folder / kRowsReaderName,
          folder / ".." / kRowsReaderName})
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.lexically_normal().string();
    return {};
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Runs the reader on the document and gives what it wrote, when it ended
// well within the limit. The reader is a program of its own started anew
// (never a copy of this threaded one): it inherits none of this program's
// sockets, files or locks, and ends with it.
std::optional<std::string> inReader(const char* request, std::string_view document,
                                    std::chrono::milliseconds limit,
                                    const std::atomic<bool>* cancelled) {
    static const std::string reader = readerPath();
    if (reader.empty())
        return std::nullopt;
    // The document as a file in memory: nothing to write while the reader
    // reads, so a reader that ends early costs no broken pipe.
    Fd input(::memfd_create("mirvel-page", MFD_CLOEXEC));
    if (input.get() < 0 || !writeAll(input.get(), document) ||
        ::lseek(input.get(), 0, SEEK_SET) != 0)
        return std::nullopt;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    Fd output(pipeEnds[0]);
    Fd written(pipeEnds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input.get(), 0);
    ::posix_spawn_file_actions_adddup2(&actions, written.get(), 1);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ::posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const std::string seconds =
        std::to_string(std::max<std::int64_t>(1, (limit.count() + 999) / 1000));
    const std::string parent = std::to_string(::getpid());
    std::array<char*, 5> argv{const_cast<char*>(reader.c_str()), const_cast<char*>(request),
                              const_cast<char*>(seconds.c_str()), const_cast<char*>(parent.c_str()),
                              nullptr};
    pid_t child = -1;
    const int spawned =
        ::posix_spawn(&child, reader.c_str(), &actions, &attributes, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    written.reset();
    input.reset();
    if (spawned != 0)
        return std::nullopt;

    // Only for a reader that stopped without using the processor (it can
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
        pollfd p{output.get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<std::int64_t>(left.count(), 100)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(output.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        bytes.append(buffer, std::size_t(n));
    }
    output.reset();
    if (!whole)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> readAll(int fd, std::size_t most) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        if (bytes.size() + std::size_t(n) > most)
            return std::nullopt;
        bytes.append(buffer, std::size_t(n));
    }
}

} // namespace

std::optional<PlanRows> readPlanRowsContained(std::string_view document,
                                              std::chrono::milliseconds limit,
                                              const std::atomic<bool>* cancelled) {
    if (document.size() > kMaxRowsDocument)
        return std::nullopt;
    const auto bytes = inReader(kRowsRequest, document, limit, cancelled);
    if (!bytes)
        return std::nullopt;
    PlanDecoder in(*bytes);
    PlanRows rows;
    if (!in.planRows(rows) || !in.done())
        return std::nullopt;
    return rows;
}

bool parsesInTime(std::string_view document, std::chrono::milliseconds limit) {
    return inReader(kParseRequest, document, limit, nullptr) == std::string(kParsed);
}

int serveRowsReader(int argc, char** argv) {
    if (argc != 4)
        return 2;
    // Ends with the program that started it, also when that one is killed;
    // a program gone before this took hold is seen as a new parent.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (std::to_string(::getppid()) != argv[3])
        return 1;
    // The limit is processor time, so a busy machine gives the same
    // outcome as an idle one; past it the system ends the reader, without
    // a core file.
    const long seconds = std::strtol(argv[2], nullptr, 10);
    if (seconds < 1)
        return 2;
    const rlimit cpu{rlim_t(seconds), rlim_t(seconds) + 1}, core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
    ::setrlimit(RLIMIT_CPU, &cpu);
    const std::optional<std::string> document = readAll(0, kMaxRowsDocument);
    if (!document)
        return 1;
    const std::string_view request = argv[1];
    std::string out;
    if (request == kRowsRequest) {
        encodePlanRows(out, readPlanRows(*document));
    } else if (request == kParseRequest) {
        GumboOutput* tree =
            gumbo_parse_with_options(&kGumboDefaultOptions, document->data(), document->size());
        gumbo_destroy_output(&kGumboDefaultOptions, tree);
        out = kParsed;
    } else {
        return 2;
    }
    return writeAll(1, out) ? 0 : 1;
}

} // namespace mirvel
