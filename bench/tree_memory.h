#pragma once

// The memory of a process tree: every physical page it maps counted once,
// whoever else maps it too (from the page frame numbers in /proc/PID/pagemap,
// which only root may read), and the proportional set size.

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace mirvel::bench {

inline std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> out;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream in(task.path() / "children");
        for (pid_t child; in >> child;)
            out.push_back(child);
    }
    return out;
}

inline long pssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("Pss:"))
            return std::stol(line.substr(4));
    return 0;
}

// The process and all its descendants.
inline std::vector<pid_t> processTree(pid_t root) {
    std::vector<pid_t> all{root};
    for (std::size_t i = 0; i < all.size(); ++i)
        for (pid_t child : childrenOf(all[i]))
            all.push_back(child);
    return all;
}

// Adds the frames of the resident pages of one process. Only mappings with
// resident pages are read: the engine reserves terabytes of address space.
inline void addFrames(pid_t pid, std::unordered_set<std::uint64_t>& frames) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream smaps(proc + "/smaps");
    const int pagemap = open((proc + "/pagemap").c_str(), O_RDONLY);
    if (pagemap < 0)
        return;
    const long page = sysconf(_SC_PAGESIZE);
    std::uint64_t start = 0, end = 0;
    std::vector<std::uint64_t> entries;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2 &&
            line.find(':') > line.find(' ')) {
            start = from;
            end = to;
            continue;
        }
        if (!line.starts_with("Rss:") || std::stol(line.substr(4)) == 0)
            continue;
        entries.resize((end - start) / page);
        const ssize_t got =
            pread(pagemap, entries.data(), entries.size() * 8, off_t(start / page * 8));
        for (ssize_t i = 0; i < got / 8; ++i) {
            const std::uint64_t e = entries[std::size_t(i)];
            const std::uint64_t frame = e & ((std::uint64_t(1) << 55) - 1);
            if ((e >> 63) & 1 && frame != 0)
                frames.insert(frame);
        }
    }
    close(pagemap);
}

// The resident pages of the tree, each once, in kB; 0 without the right to
// read the page frames.
inline long treeAloneKb(pid_t root) {
    std::unordered_set<std::uint64_t> frames;
    for (pid_t pid : processTree(root))
        addFrames(pid, frames);
    return long(frames.size()) * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace mirvel::bench
