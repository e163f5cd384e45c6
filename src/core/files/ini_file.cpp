#include "files/ini_file.h"

#include "files/atomic_file.h"
#include "files/file_bytes.h"
#include "files/ini_text.h"
#include "text/encoding.h"

#include <stdexcept>
#include <utility>

namespace mirvel {

std::optional<std::string> IniFile::read(std::string_view section, std::string_view key) const {
    if (!values_) {
        const auto bytes = readFileBytes(path_, limit_);
        values_.emplace(bytes ? std::optional<IniValues>(*bytes) : std::nullopt);
    }
    if (!*values_)
        return std::nullopt;
    return (*values_)->find(section, key);
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value) const {
    // A file that exists but cannot be read is refused rather than replaced
    // by one holding the new key alone. The file is read afresh: another
    // program may have written it since this handler read it.
    auto bytes = readFileBytes(path_, limit_);
    if (!bytes)
        throw unwritableFileError(path_);
    // A file in a single-byte code page stays in it, so that a value read
    // and written back unchanged is the same bytes (and the same request).
    const bool western = !isValidUtf8(*bytes);
    std::string written =
        iniWrite(*bytes, section, key, western ? utf8AsWestern(value) : std::string(value));
    if (replaceFile(path_, written, 0600))
        throw unwritableFileError(path_);
    values_.emplace(IniValues(written));
}

} // namespace mirvel
