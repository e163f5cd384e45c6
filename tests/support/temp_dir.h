#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirvel::test {

// A fresh folder that is removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "mirvel-test-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        // Read-only folders made by a test must not outlive it.
        for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
            ::chmod(e.path().c_str(), 0700);
        ::chmod(path_.c_str(), 0700);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old, hadOld_ = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (hadOld_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

// Runs a check where file modes are honoured: as root, in a child process
// that has become an unprivileged user owning the folder. True when the check
// passed.
inline bool asUnprivilegedUser(const std::filesystem::path& folder,
                               const std::function<bool()>& check) {
    if (::geteuid() != 0)
        return check();
    constexpr uid_t kNobody = 65534;
    // A file left to root only makes the check fail: it says so itself.
    bool owned = ::lchown(folder.c_str(), kNobody, kNobody) == 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(folder))
        owned = ::lchown(e.path().c_str(), kNobody, kNobody) == 0 && owned;
    if (!owned)
        return false;
    pid_t child = ::fork();
    if (child == 0) {
        bool ok = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && check();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace mirvel::test
