/*
 * Reads whole files under a size limit and writes them through descriptors or by replacement.
 * readFileBytes holds its descriptor in a FileHandle, so every early return closes it.
 * writeFileBytes leaves the disk work to replaceFile and turns its failure stage into an
 * exception.
 */
#include "files/file_bytes.h"

#include "files/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvel {

FileHandle::~FileHandle() {
    close();
}

bool FileHandle::close() {
    if (fd_ < 0)
        return true;
    // The member is cleared before the call, so a later close or the destructor cannot close a
    // reused descriptor number.
    return ::close(std::exchange(fd_, -1)) == 0;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, since retrying it could loop forever; earlier
        // bytes may already be written.
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::optional<std::string> readFileBytes(const std::filesystem::path& path, std::size_t limit,
                                         FollowLinks follow) {
    // Non-blocking: a FIFO in place of the file must not hang the program.
    FileHandle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY |
                                           (follow == FollowLinks::No ? O_NOFOLLOW : 0)));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::string();
        return std::nullopt;
    }
    struct stat st {};
    // Checked on the open descriptor, not the path, so the answer holds for the very file being
    // read.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) > limit)
        return std::nullopt;
    std::string out(std::size_t(st.st_size), '\0');
    std::size_t have = 0;
    // The file may grow while it is read; a byte beyond the limit refuses it.
    for (;;) {
        // A full buffer must grow first, as a read of zero bytes would look like the end. For 10
        // bytes, the second pass grows it to 4096 (or limit + 1 if smaller) and reads 0.
        if (have == out.size())
            out.resize(std::min(limit + 1, std::max<std::size_t>(out.size() * 2, 4096)));
        ssize_t n = ::read(fd.get(), out.data() + have, out.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        have += std::size_t(n);
        if (have > limit)
            return std::nullopt;
    }
    out.resize(have);
    return out;
}

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    const ReplaceFailure failure = replaceFile(path, bytes, 0666);
    if (failure.stage == ReplaceFailure::Create) {
        // With the error code, a failing absolute() falls back to the given path instead of
        // throwing its own exception.
        std::error_code ec;
        auto full = std::filesystem::absolute(path, ec);
        throw std::runtime_error("Datei \"" + (ec ? path : full).string() +
                                 "\" kann nicht erstellt werden. " + std::strerror(failure.error));
    }
    if (failure)
        throw std::runtime_error("Stream-Schreibfehler");
}

} // namespace mirvel
