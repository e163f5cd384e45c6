#include "ini_file.h"

#include "ini_text.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mirvel {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool replaceAtomically(const std::filesystem::path& path, std::string_view bytes) {
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return false;
    std::string tmpl = path.string() + ".XXXXXX";
    Fd fd(::mkstemp(tmpl.data()));
    if (fd.get() < 0)
        return false;
    const mode_t mode = exists ? (old.st_mode & 07777) : 0600;
    bool ok = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    ok = ::close(fd.release()) == 0 && ok;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(tmpl.c_str());
    return false;
}

} // namespace

std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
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

std::optional<std::string> IniFile::read(std::string_view section, std::string_view key) const {
    auto bytes = readFileBytes(path_);
    if (!bytes)
        return std::nullopt;
    return iniRead(*bytes, section, key);
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value) const {
    // A file that exists but cannot be read is refused rather than replaced
    // by one holding the new key alone. A link is followed so that it stays.
    std::error_code ec;
    std::filesystem::path target = path_;
    if (std::error_code noLink; std::filesystem::is_symlink(path_, noLink))
        target = std::filesystem::canonical(path_, ec);
    auto bytes = readFileBytes(target);
    if (ec || !bytes || !replaceAtomically(target, iniWrite(*bytes, section, key, value)))
        throw std::runtime_error("In " + path_.string() + " kann nicht geschrieben werden");
}

} // namespace mirvel
