/*
 * Writes a whole plan file through plain system calls, turning failures into exceptions.
 */
#include "plan_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace mirvel {

void writePlanFile(const std::filesystem::path& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Saved at once, since later calls may change errno.
        const int err = errno;
        std::error_code ec;
        auto full = std::filesystem::absolute(path, ec);
        throw std::runtime_error("Datei \"" + (ec ? path : full).string() +
                                 "\" kann nicht erstellt werden. " + std::strerror(err));
    }
    bool ok = true;
    // A write may take only part of the bytes; the rest goes round again.
    while (ok && !bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // Closing comes first so that it also happens after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        throw std::runtime_error("Stream-Schreibfehler");
}

} // namespace mirvel
