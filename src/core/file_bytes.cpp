/*
 * Reads and writes whole files through descriptors that FileHandle closes on every way out.
 * readFileBytes reports a failure in its result, while writeFileBytes throws; reads and writes
 * that a signal interrupts are repeated.
 */
#include "file_bytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace mirvel {

FileHandle::~FileHandle() {
    close();
}

bool FileHandle::close() {
    if (fd_ < 0)
        return true;
    // fd_ becomes -1 before the close, so a second call or the destructor cannot close a number
    // that by then belongs to another file.
    return ::close(std::exchange(fd_, -1)) == 0;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // write may take fewer bytes than offered; the next round goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
    FileHandle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        // A missing file reads as empty; only other failures give nullopt.
        if (errno == ENOENT)
            return std::string();
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return out;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    FileHandle fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        // Saved first, as the calls below may change errno.
        const int err = errno;
        std::error_code ec;
        auto full = std::filesystem::absolute(path, ec);
        throw std::runtime_error("Datei \"" + (ec ? path : full).string() +
                                 "\" kann nicht erstellt werden. " + std::strerror(err));
    }
    const bool written = writeAll(fd.get(), bytes);
    // An error reported only on closing counts as a failed write too.
    if (!fd.close() || !written)
        throw std::runtime_error("Stream-Schreibfehler");
}

} // namespace mirvel
