#pragma once

#include "config/keys.h"
#include "files/ini_file.h"

#include <filesystem>
#include <string>

namespace mirvel {

// $APPDATA/mirvel.ini when APPDATA is set and not empty, else mirvel.ini in
// the per-user configuration folder ($XDG_CONFIG_HOME, else ~/.config).
// Worked out anew at every call.
std::filesystem::path configFilePath();

// One access to the configuration file: opened on the path of the moment,
// used, dropped. Nothing is cached, so every read sees the last write.
class ConfigFile {
public:
    ConfigFile();

    const std::filesystem::path& path() const { return ini_.path(); }

    // The stored text, or the empty text when missing. A protected password
    // comes back decrypted, or empty when it cannot be decrypted
    // (readStoredPassword tells that apart).
    std::string readText(Key key) const;
    // The stored value when it has the integer text form, else the table's
    // default.
    std::int32_t readInt(Key key) const;

    // Writing throws "In <path> kann nicht geschrieben werden" when refused.
    // A protected key is stored in its protected form.
    void writeText(Key key, const std::string& value) const;
    // The text as the file holds it, a protected key's too.
    std::string readStored(Key key) const;
    void writeStored(Key key, const std::string& stored) const;
    void writeInt(Key key, std::int32_t value) const;

private:
    IniFile ini_;
    bool defaultFolder_;
};

} // namespace mirvel
