#include "ini_file.h"

#include "file_bytes.h"
#include "ini_text.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mirvel {

namespace {

bool replaceAtomically(const std::filesystem::path& path, std::string_view bytes) {
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return false;
    std::string tmpl = path.string() + ".XXXXXX";
    FileHandle fd(::mkstemp(tmpl.data()));
    if (fd.get() < 0)
        return false;
    const mode_t mode = exists ? (old.st_mode & 07777) : 0600;
    bool ok = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(tmpl.c_str());
    return false;
}

} // namespace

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
