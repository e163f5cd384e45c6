#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// An INI file on disk. Every call goes to the disk: reads see the last write
// of any process, and a write replaces the file by rename so that a crash
// never leaves half a file. A new file gets mode 0600, since it may hold a
// protected password; an existing file keeps its mode.
class IniFile {
public:
    explicit IniFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    std::optional<std::string> read(std::string_view section, std::string_view key) const;

    // Throws std::runtime_error "In <path> kann nicht geschrieben werden" when
    // the file cannot be replaced.
    void write(std::string_view section, std::string_view key, std::string_view value) const;

private:
    std::filesystem::path path_;
};

} // namespace mirvel
