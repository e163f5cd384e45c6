#pragma once

#include "files/file_bytes.h"
#include "files/ini_text.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// An INI file on disk, opened for one handler: the file is read once, at the
// first read, and every write goes to the disk at once (and into what this
// object reads). A write replaces the file by rename so that a crash never
// leaves half a file. A new file gets mode 0600, since it may hold a
// protected password; an existing file keeps its mode. A file over `limit`
// bytes, or one that is no regular file, reads as missing and is never
// rewritten.
class IniFile {
public:
    explicit IniFile(std::filesystem::path path, std::size_t limit = kConfigFileLimit)
        : path_(std::move(path)), limit_(limit) {}

    const std::filesystem::path& path() const { return path_; }

    std::optional<std::string> read(std::string_view section, std::string_view key) const;

    // Throws std::runtime_error "In <path> kann nicht geschrieben werden" when
    // the file cannot be replaced. The value is UTF-8; a file in the Western
    // single-byte code page gets it in that code page.
    void write(std::string_view section, std::string_view key, std::string_view value) const;

private:
    std::filesystem::path path_;
    std::size_t limit_;
    // The file's values once read: nothing inside for an unreadable file.
    mutable std::optional<std::optional<IniValues>> values_;
};

} // namespace mirvel
