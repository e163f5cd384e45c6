#pragma once

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace mirvel {

// Why a replacement failed, with the errno of the step that failed.
struct ReplaceFailure {
    enum Stage { None, Create, Write } stage = None;
    int error = 0;
    explicit operator bool() const { return stage != None; }
};

// Replaces the file's content with the bytes so that a crash at any moment
// leaves either the old or the new content whole, and no named temporary
// file: the bytes go to an unnamed file in the same folder, which takes the
// name only when complete. A new file gets `mode` less the umask. Something
// that is not a regular file is refused (Create, EACCES) and left alone.
enum class ExistingFile {
    // The user's file: it keeps its mode, and one that its mode or rights
    // make read-only is refused. A symbolic link stays a link and its
    // target is replaced. A file with more than one name, or in a folder
    // where no file can be made, is written over in place.
    Respect,
    // The program's own file: replaced whatever its mode, and gets `mode`.
    // A link in its place is replaced by the file, never followed.
    Replace,
};
ReplaceFailure replaceFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                           ExistingFile existing = ExistingFile::Respect);
// The same with the bytes in parts, one after the other, so that a large
// file need not be put together in memory first.
ReplaceFailure replaceFile(const std::filesystem::path& path,
                           std::initializer_list<std::string_view> parts, mode_t mode,
                           ExistingFile existing = ExistingFile::Respect);

// The error of a file of the program's own that cannot be written: "In
// <path> kann nicht geschrieben werden".
std::runtime_error unwritableFileError(const std::filesystem::path& path);

// Removes temporary files of ours that a killed writer may have left beside
// `path` (".mirvel-", its name, a dot, six letters or digits and ".tmp"),
// once they are old enough that no running writer can still own them.
// Nothing else is ever removed.
void removeStaleTemporaries(const std::filesystem::path& path);

} // namespace mirvel
