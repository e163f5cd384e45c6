#pragma once

#include <filesystem>
#include <string>

namespace mirvel {

// An environment variable's value, or the empty text when it is not set.
std::string environment(const char* name);

// The per-user configuration folder: $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path userConfigFolder();

// The per-user data folder: $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path userDataFolder();
// The per-user cache folder: $XDG_CACHE_HOME, else ~/.cache.
std::filesystem::path userCacheFolder();

} // namespace mirvel
