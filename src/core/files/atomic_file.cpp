#include "files/atomic_file.h"

#include "files/file_bytes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvel {

namespace {

constexpr auto kStaleAfter = std::chrono::minutes(1);

// Temporary files are named so that no file of the user's looks like one:
// hidden, with the program's name in front and a fixed ending around the
// six random characters.
constexpr std::string_view kTemporaryPrefix = ".mirvel-";
constexpr std::string_view kTemporarySuffix = ".tmp";

std::string temporaryTemplate(const std::filesystem::path& folder, const std::string& base) {
    return (folder /
            (std::string(kTemporaryPrefix) + base + ".XXXXXX" + std::string(kTemporarySuffix)))
        .string();
}

// Only that exact form is ours; an older form (the name, a dot and six
// characters) cannot be told from a user's "plan.html.backup" and is left.
bool ourTemporaryName(std::string_view name, const std::string& base) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix))
        return false;
    name.remove_prefix(kTemporaryPrefix.size());
    name.remove_suffix(kTemporarySuffix.size());
    if (name.size() != base.size() + 7 || !name.starts_with(base) || name[base.size()] != '.')
        return false;
    return std::all_of(name.begin() + std::ptrdiff_t(base.size()) + 1, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// An unnamed file in the folder, made with `mode` less the umask, or, where
// the file system cannot make one, a named one of mode 0600 (`named` then
// holds its name).
int openTemporary(const std::filesystem::path& folder, const std::string& base, mode_t mode,
                  std::string& named) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    named = temporaryTemplate(folder, base);
    return ::mkostemps(named.data(), int(kTemporarySuffix.size()), O_CLOEXEC);
}

// Gives the unnamed file a name next to the target; the rename right after
// makes it the target. Only a kill between the two leaves it behind, and
// removeStaleTemporaries takes it away at the next start.
bool nameTemporary(int fd, const std::filesystem::path& folder, const std::string& base,
                   std::string& named) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = temporaryTemplate(folder, base);
        static const char letters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        const std::size_t end = candidate.size() - kTemporarySuffix.size();
        // Seeded by the system: names that differ from run to run and
        // between two programs writing at once.
        static thread_local std::mt19937 random{std::random_device{}()};
        std::uniform_int_distribution<std::size_t> letter(0, sizeof letters - 2);
        for (std::size_t i = end - 6; i < end; ++i)
            candidate[i] = letters[letter(random)];
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            named = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The existing file written over where it is: its folder takes no new file,
// or it has other names that must keep seeing it.
ReplaceFailure writeInPlace(const std::filesystem::path& target,
                            std::initializer_list<std::string_view> parts) {
    FileHandle fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return {ReplaceFailure::Create, errno};
    if (!std::all_of(parts.begin(), parts.end(),
                     [&](std::string_view part) { return writeAll(fd.get(), part); }) ||
        ::fsync(fd.get()) != 0)
        return {ReplaceFailure::Write, errno};
    if (!fd.close())
        return {ReplaceFailure::Write, errno};
    return {};
}

} // namespace

ReplaceFailure replaceFile(const std::filesystem::path& path, std::string_view bytes,
                           mode_t newMode, ExistingFile existing) {
    return replaceFile(path, {bytes}, newMode, existing);
}

ReplaceFailure replaceFile(const std::filesystem::path& path,
                           std::initializer_list<std::string_view> parts, mode_t newMode,
                           ExistingFile existing) {
    const bool respect = existing == ExistingFile::Respect;
    std::filesystem::path target = path;
    std::error_code ec;
    // The user's link is the user's choice; one in place of a file of the
    // program's own is replaced by the rename below, never followed.
    if (respect && std::filesystem::is_symlink(path, ec)) {
        target = std::filesystem::weakly_canonical(path, ec);
        if (ec)
            return {ReplaceFailure::Create, ec.value()};
    }
    struct stat old {};
    const bool exists =
        (respect ? ::stat(target.c_str(), &old) : ::lstat(target.c_str(), &old)) == 0;
    const bool link = exists && S_ISLNK(old.st_mode);
    // A refused write stays refused, for root as well: the platform's
    // read-only attribute holds for every user.
    if (exists && !link &&
        (!S_ISREG(old.st_mode) ||
         (respect && ((old.st_mode & 0222) == 0 ||
                      ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))))
        return {ReplaceFailure::Create, EACCES};
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const std::string base = target.filename().string();

    // A user's file keeps what worked where a new file cannot take its
    // place: a folder the user may write files in but not create them, a
    // file with more than one name.
    const bool usersFile = respect && exists && !link;
    if (usersFile && old.st_nlink > 1)
        return writeInPlace(target, parts);
    std::string named;
    FileHandle fd(openTemporary(folder, base, newMode, named));
    if (fd.get() < 0 && usersFile && (errno == EACCES || errno == EPERM))
        return writeInPlace(target, parts);
    if (fd.get() < 0)
        return {ReplaceFailure::Create, errno};
    // A new file has its mode from the creation (the umask is never changed:
    // other threads create files too).
    ReplaceFailure failure;
    if (((exists && !link) || !respect) &&
        ::fchmod(fd.get(), respect ? (old.st_mode & 07777) : newMode) != 0)
        failure = {ReplaceFailure::Create, errno};
    else if (!std::all_of(parts.begin(), parts.end(),
                          [&](std::string_view part) { return writeAll(fd.get(), part); }) ||
             ::fsync(fd.get()) != 0)
        failure = {ReplaceFailure::Write, errno};
    else if (named.empty() && !nameTemporary(fd.get(), folder, base, named))
        failure = {ReplaceFailure::Create, errno};
    if (!fd.close() && !failure)
        failure = {ReplaceFailure::Write, errno};
    if (!failure && ::rename(named.c_str(), target.c_str()) != 0)
        failure = {ReplaceFailure::Create, errno};
    if (failure && !named.empty())
        ::unlink(named.c_str());
    return failure;
}

void removeStaleTemporaries(const std::filesystem::path& path) {
    std::error_code ec;
    const std::string base = path.filename().string();
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code entryError;
        if (!ourTemporaryName(name, base) || !entry.is_regular_file(entryError) ||
            entry.is_symlink(entryError))
            continue;
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0 || st.st_uid != ::geteuid())
            continue;
        if (now - entry.last_write_time(entryError) < kStaleAfter || entryError)
            continue;
        std::filesystem::remove(entry.path(), entryError);
    }
}

std::runtime_error unwritableFileError(const std::filesystem::path& path) {
    return std::runtime_error("In " + path.string() + " kann nicht geschrieben werden");
}

} // namespace mirvel
