#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mirvel {

// A file descriptor that closes itself.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    // Closes now; false when closing reported an error (data not written).
    bool close();

private:
    int fd_;
};

// Writes all bytes, going on after short writes and interruptions.
bool writeAll(int fd, std::string_view bytes);

// Size limits of the files the program reads.
inline constexpr std::size_t kConfigFileLimit = 16 << 20;
inline constexpr std::size_t kSmallFileLimit = 1 << 20; // theme and key files

// Whether a symbolic link in the file's place is followed; one that is not
// makes the file unreadable.
enum class FollowLinks { Yes, No };

// The whole file; the empty text for a missing file, nothing when the file
// exists but cannot be read, is no regular file (a folder, a FIFO, a device)
// or holds more than `limit` bytes. Opening never blocks.
std::optional<std::string> readFileBytes(const std::filesystem::path& path,
                                         std::size_t limit = kConfigFileLimit,
                                         FollowLinks follow = FollowLinks::Yes);

// Replaces the file's content with the bytes exactly (replaceFile: never
// half written; a new file gets the usual mode). Throws std::runtime_error
// with the file layer's messages: "Datei "<full path>" kann nicht erstellt
// werden. <reason>" or "Stream-Schreibfehler".
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

} // namespace mirvel
