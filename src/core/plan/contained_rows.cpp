/*
 * Reads and compares plans in a forked child process, so that a parse that crashes or runs too
 * long costs the caller an empty result and not the program. The child sees the documents in its
 * copy of the memory, but what it builds stays there; the results therefore go back through a pipe
 * as bytes. The put functions write them and Reader takes them apart in the parent, in the same
 * order, which has to be changed on both sides together. inChild() handles the process itself:
 * start, limits, reading, ending and exit status.
 */
#include "plan/contained_rows.h"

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

// The number goes out in the machine's own byte order, which suits a pipe between two copies of
// one running program.
void putNumber(std::string& out, std::uint64_t n) {
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
}

void putText(std::string& out, const std::string& text) {
    putNumber(out, text.size());
    out += text;
}

void putTexts(std::string& out, const std::vector<std::string>& texts) {
    putNumber(out, texts.size());
    for (const std::string& t : texts)
        putText(out, t);
}

void putRows(std::string& out, const std::vector<PlanRow>& rows) {
    putNumber(out, rows.size());
    for (const PlanRow& row : rows) {
        putNumber(out, row.tagEnd);
        putTexts(out, row.cells);
        putTexts(out, {row.schoolClass, row.period, row.subject});
        // Widened with its sign and then taken as unsigned: -1 travels as 64 set bits, and
        // Reader::rows() turns it back into -1.
        for (int part : {row.date.year, row.date.month, row.date.day})
            putNumber(out, std::uint64_t(std::int64_t(part)));
    }
}

// A write to a pipe may take just part of the bytes, so the loop goes on with the rest; an
// interrupted write is tried again.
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

// Takes values off the front of the bytes. After a false the target may be partly filled, so the
// callers drop the whole result.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool number(std::uint64_t& n) {
        if (bytes_.size() < sizeof n)
            return false;
        std::memcpy(&n, bytes_.data(), sizeof n);
        bytes_.remove_prefix(sizeof n);
        return true;
    }
    bool text(std::string& t) {
        std::uint64_t size = 0;
        // Compared before the bytes are cut, since substr would quietly give a shorter text than
        // announced.
        if (!number(size) || size > bytes_.size())
            return false;
        t.assign(bytes_.substr(0, size));
        bytes_.remove_prefix(size);
        return true;
    }
    bool texts(std::vector<std::string>& ts) {
        std::uint64_t count = 0;
        // A text takes at least the 8 bytes of its length, so a count above the number of bytes
        // left must be wrong; the test keeps such a number from reaching resize.
        if (!number(count) || count > bytes_.size())
            return false;
        ts.resize(count);
        for (std::string& t : ts)
            if (!text(t))
                return false;
        return true;
    }
    bool rows(std::vector<PlanRow>& rs) {
        std::uint64_t count = 0;
        if (!number(count) || count > bytes_.size())
            return false;
        rs.resize(count);
        for (PlanRow& row : rs) {
            std::uint64_t tagEnd = 0;
            std::vector<std::string> about;
            std::uint64_t date[3] = {};
            if (!number(tagEnd) || !texts(row.cells) || !texts(about) || about.size() != 3 ||
                !number(date[0]) || !number(date[1]) || !number(date[2]))
                return false;
            row.tagEnd = std::size_t(tagEnd);
            row.schoolClass = std::move(about[0]);
            row.period = std::move(about[1]);
            row.subject = std::move(about[2]);
            row.date = {int(std::int64_t(date[0])), int(std::int64_t(date[1])),
                        int(std::int64_t(date[2]))};
        }
        return true;
    }
    bool done() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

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
        // Rounded up to whole seconds, the unit of the system's limit, and at least 1: 1500 ms
        // give (1500 + 999) / 1000 = 2.
        const auto seconds = rlim_t(std::max<std::int64_t>(1, (limit.count() + 999) / 1000));
        // At the first value the system sends SIGXCPU, which ends the process by default; at the
        // second, one second later, it kills.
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
        // Waits 100 ms at most, so a set cancelled flag is noticed soon even while the child
        // writes nothing.
        const int ready = ::poll(&p, 1, int(std::min<std::int64_t>(left.count(), 100)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 is the end of the data, which comes once no process holds the write end; the
        // parent closed its own above for that.
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        bytes.append(buffer, std::size_t(n));
    }
    ::close(pipeEnds[0]);
    // Without this the wait below could last as long as the child does.
    if (!whole)
        ::kill(child, SIGKILL);
    int status = 0;
    // Waited for in either case, or the ended child would stay in the process table.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended halfway through its output also closes the pipe, so reaching the end of the
    // data is not enough; the exit status must be 0 too.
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
            const PlanRows rows = readPlanRows(document);
            std::string out;
            putTexts(out, rows.columns);
            putRows(out, rows.rows);
            putTexts(out, rows.head);
            putTexts(out, rows.messages);
            return out;
        },
        cancelled);
    if (!bytes)
        return std::nullopt;
    Reader in(*bytes);
    PlanRows rows;
    // done() refuses bytes left over, a sign that writer and reader disagree.
    if (!in.texts(rows.columns) || !in.rows(rows.rows) || !in.texts(rows.head) ||
        !in.texts(rows.messages) || !in.done())
        return std::nullopt;
    return rows;
}

// An empty optional equals no string, so a failed or late child gives false.
bool parsesInTime(std::string_view document, std::chrono::milliseconds limit) {
    return inChild(limit, [&] {
               // The child ends right after; the tree is never freed.
               gumbo_parse_with_options(&kGumboDefaultOptions, document.data(), document.size());
               return std::string("parsed");
           }) == std::string("parsed");
}

// One child reads both plans and compares them, so the limit covers the three steps together.
std::optional<PlanChanges> comparePlansContained(std::string_view before, std::string_view after,
                                                 std::chrono::milliseconds limit,
                                                 const std::atomic<bool>* cancelled) {
    if (before.size() > kMaxRowsDocument || after.size() > kMaxRowsDocument)
        return std::nullopt;
    const auto bytes = inChild(
        limit,
        [&] {
            const PlanChanges changes = comparePlans(readPlanRows(before), readPlanRows(after));
            std::string out;
            for (const auto* rows :
                 {&changes.added, &changes.changed, &changes.gone, &changes.replaced})
                putRows(out, *rows);
            putTexts(out, changes.newMessages);
            return out;
        },
        cancelled);
    if (!bytes)
        return std::nullopt;
    Reader in(*bytes);
    PlanChanges changes;
    if (!in.rows(changes.added) || !in.rows(changes.changed) || !in.rows(changes.gone) ||
        !in.rows(changes.replaced) || !in.texts(changes.newMessages) || !in.done())
        return std::nullopt;
    return changes;
}

} // namespace mirvel
