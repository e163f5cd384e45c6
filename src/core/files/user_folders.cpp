#include "files/user_folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace mirvel {

namespace {

// HOME when it holds an absolute path, else the home folder the password
// database gives the user: never the working folder, which a relative
// path would mean.
std::filesystem::path homeFolder() {
    const std::string home = environment("HOME");
    if (!home.empty() && home.front() == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::geteuid());
        entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return "/";
}

// The XDG rule: the variable when it holds an absolute path, else the
// folder below the home folder.
std::filesystem::path xdgFolder(const char* variable, const char* belowHome) {
    const std::string value = environment(variable);
    if (!value.empty() && value.front() == '/')
        return value;
    return homeFolder() / belowHome;
}

} // namespace

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::filesystem::path userConfigFolder() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path userDataFolder() {
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path userCacheFolder() {
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

} // namespace mirvel
