#pragma once

// Small helpers the benchmarks share: the best of several timed runs, an
// isolated configuration for the program, and the sample plan service in a
// process of its own.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace mirvel::bench {

// printf into a string, for the cells of a summary row.
template <class... Args> std::string cell(const char* format, Args... args) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

// A row of the table that scripts/bench.sh gathers from every benchmark:
// what, its figure, what it runs against, the ratio, the goal and whether
// the goal is met (an empty goal: none).
inline void summaryRow(const std::string& what, const std::string& figure,
                       const std::string& against, const std::string& ratio,
                       const std::string& goal, bool met) {
    // A figure without a goal is there to explain another.
    std::printf("| %s | %s | %s | %s | %s | %s |\n", what.c_str(), figure.c_str(), against.c_str(),
                ratio.c_str(), goal.empty() ? "—" : goal.c_str(),
                goal.empty() ? "—"
                : met        ? "yes"
                             : "NO");
}

template <class F> double bestSeconds(int runs, F&& work) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// A fresh folder for the configuration and the password key, the plan
// service set to `service`, headless unless a display is asked for.
inline std::string isolateProgram(const std::string& name, const std::string& service) {
    const std::string dir = "/tmp/mirvel-bench-" + name + "-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    setenv("APPDATA", dir.c_str(), 1);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
    setenv("MIRVEL_PLAN_SERVICE", service.c_str(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return dir;
}

// Runs this program again with the one argument `mode`, its errors
// dropped, and returns what it printed before it ended.
inline std::string childOutput(const char* self, const char* mode) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        if (std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        execl(self, self, mode, nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, std::size_t(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return out;
}

// Starts the sample service on a free port with the given arguments;
// returns its process id and its address.
inline std::pair<pid_t, std::string> startSampleService(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, ""};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        std::vector<char*> argv;
        std::string binary = MIRVEL_SAMPLE_SERVICE;
        argv.push_back(binary.data());
        args.insert(args.begin(), {"--port", "0"});
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    return {pid, "http://127.0.0.1:" + line.substr(line.find(' ') + 1)};
}

// For a comparison of child runs: the sample service and an isolated
// configuration for as long as the object lives; WebEngine without its
// sandbox when running as root, as the program itself does.
class ChildRuns {
public:
    explicit ChildRuns(const std::string& name, std::vector<std::string> serviceArgs = {}) {
        std::tie(service_, url_) = startSampleService(std::move(serviceArgs));
        dir_ = isolateProgram(name, url_);
        if (geteuid() == 0)
            setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    }
    ~ChildRuns() {
        kill(service_, SIGTERM);
        waitpid(service_, nullptr, 0);
        std::filesystem::remove_all(dir_);
    }
    ChildRuns(const ChildRuns&) = delete;
    ChildRuns& operator=(const ChildRuns&) = delete;

private:
    pid_t service_ = -1;
    std::string url_;
    std::string dir_;
};

// What the footprint and start-up benchmarks measure against: with
// "--against PROGRAM" that benchmark as built with the browser engine view
// (its program side), else a bare engine program, which only a build whose
// view is the engine has (bareBuilt). Nothing, after a usage message, when
// neither is there.
struct EngineSide {
    const char* buildBenchmark = nullptr; // null: the bare engine program
};
inline std::optional<EngineSide> engineSide(int argc, char** argv, bool bareBuilt) {
    if (argc > 2 && std::string(argv[1]) == "--against")
        return EngineSide{argv[2]};
    if (bareBuilt)
        return EngineSide{};
    std::fprintf(stderr, "usage: %s --against WEBENGINE_BUILD_BENCHMARK\n", argv[0]);
    return std::nullopt;
}

} // namespace mirvel::bench
