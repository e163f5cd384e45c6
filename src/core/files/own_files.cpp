#include "files/own_files.h"

#include "files/atomic_file.h"
#include "files/file_bytes.h"

#include <sys/stat.h>
#include <unistd.h>

namespace mirvel {

bool ownFolderReady(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Only the last folder is ours to judge: those above it are the user's
    // or the system's, and a link among them is the user's choice.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return false;
    return true;
}

std::optional<std::string> readOwnFile(const std::filesystem::path& path, std::size_t limit) {
    // Nothing of a folder that is not the user's own is read.
    if (!ownFolderReady(path.parent_path()))
        return std::string();
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        ::unlink(path.c_str());
        return std::string();
    }
    return readFileBytes(path, limit, FollowLinks::No);
}

bool writeOwnFile(const std::filesystem::path& path,
                  std::initializer_list<std::string_view> parts) {
    if (!ownFolderReady(path.parent_path()))
        return false;
    return !replaceFile(path, parts, 0600, ExistingFile::Replace);
}

} // namespace mirvel
