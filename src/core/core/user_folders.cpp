#include "core/user_folders.h"

#include <cstdlib>

namespace mirvel {

namespace {

// The XDG rule: the variable when it holds an absolute path, else the
// folder below the home folder.
std::filesystem::path xdgFolder(const char* variable, const char* belowHome) {
    const std::string value = environment(variable);
    if (!value.empty() && value.front() == '/')
        return value;
    return std::filesystem::path(environment("HOME")) / belowHome;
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
