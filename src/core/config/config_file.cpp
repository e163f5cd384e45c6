/*
 * Reads and writes single configuration values by key, taking section, name, kind and default from
 * the key table. The text calls seal or open a protected key's value on the way, while readStored
 * and writeStored move the raw text beneath them, so a value that is already sealed must go
 * through writeStored or it would be sealed twice.
 */
#include "config/config_file.h"

#include "config/password.h"
#include "files/user_folders.h"
#include "text/int_text.h"

namespace mirvel {

std::filesystem::path configFilePath() {
    std::string appData = environment("APPDATA");
    if (!appData.empty())
        return std::filesystem::path(appData) / "mirvel.ini";
    return userConfigFolder() / "mirvel.ini";
}

// An APPDATA set to the empty text counts as unset, as in configFilePath, so the flag and the path
// agree.
ConfigFile::ConfigFile()
    : ini_(configFilePath(), kConfigFileLimit), defaultFolder_(environment("APPDATA").empty()) {}

std::string ConfigFile::readText(Key key) const {
    std::string value = readStored(key);
    if (spec(key).kind == KeyKind::Protected)
        return revealPassword(value).value_or("");
    return value;
}

std::string ConfigFile::readStored(Key key) const {
    const KeySpec& s = spec(key);
    return ini_.read(s.section, s.name).value_or("");
}

std::int32_t ConfigFile::readInt(Key key) const {
    const KeySpec& s = spec(key);
    return parseIntText(ini_.read(s.section, s.name).value_or("")).value_or(s.intDefault);
}

void ConfigFile::writeText(Key key, const std::string& value) const {
    writeStored(key, spec(key).kind == KeyKind::Protected ? protectPassword(value) : value);
}

void ConfigFile::writeStored(Key key, const std::string& stored) const {
    const KeySpec& s = spec(key);
    // A fresh user may not have the configuration folder yet; a folder named
    // through APPDATA is the user's own choice and is not created.
    if (defaultFolder_) {
        // The error is dropped here because the write that follows reports a folder that could not
        // be made.
        std::error_code ec;
        std::filesystem::create_directories(ini_.path().parent_path(), ec);
    }
    ini_.write(s.section, s.name, stored);
}

void ConfigFile::writeInt(Key key, std::int32_t value) const {
    writeText(key, std::to_string(value));
}

} // namespace mirvel
