#pragma once

#include "config/access.h"
#include "config/password_vault.h"
#include "notices/notice.h"
#include "theme/style.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// Every value of the configuration file, as stored.
struct Settings {
    AccessSettings access;
    // prefs/int as stored; kIntervals says which values count.
    std::int32_t refreshInterval = -1;
    // The theme the stored number names; nothing for a number that names
    // none (the options' list then selects nothing, and saving stores -1).
    std::optional<Theme> theme = Theme::Standard;
    // The theme file; stored only with the custom theme chosen.
    std::string themeFile;
    // prefs/F5 as stored: its low byte is the mode in force (notifyModeOf),
    // the options' list shows only a listed one (listedNotifyMode).
    std::int32_t notifyMode = 0;
    std::string autoSavePath;
    // prefs/Update: 0 turns the update notice off.
    bool updateNotice = true;

    bool operator==(const Settings&) const = default;
};

// What a change of the settings concerns.
enum class SettingsGroup { Access, Refresh, View, Notices, AutoSave };

// The one reader and writer of the configuration file. It reads the file
// once, when it is made, and keeps every value; each write goes to the file
// at once and then into what it keeps. Whoever needs a value asks it, and
// whoever must follow a change listens to it.
class SettingsStore {
public:
    using Listener = std::function<void(SettingsGroup)>;

    // The password is kept in the vault where one is given and answers.
    explicit SettingsStore(PasswordVault* vault = nullptr);

    const Settings& settings() const { return settings_; }
    const std::filesystem::path& path() const { return path_; }
    // Told after every change, once for each group that changed.
    void onChange(Listener listener) { listeners_.push_back(std::move(listener)); }

    // Start-up: the interval in force. A stored value that is none of the
    // menu's restores the default, which is stored; where that does not
    // read back from the file, the designed interval is in force. Throws
    // when the default cannot be stored.
    std::int32_t restoreInterval();
    // Start-up: whether this is the first start; the first one is marked
    // at once.
    bool firstStart();
    // The interval chosen in the menu, or in force when the program ends.
    void storeInterval(std::int32_t interval);
    // What the options dialog hands back, written in the dialog's order. A
    // school number that is no number is not written (WebUntis' school name
    // is); a server is written
    // where it is set or a file holds one. The first write the file refuses
    // throws; what came before it stays written, the rest as it was.
    void save(const Settings& edited);

private:
    void write(const Settings& edited, const std::string& server);
    void tell(const Settings& before);

    std::filesystem::path path_;
    PasswordVault* vault_;
    Settings settings_;
    // prefs/opens: the first start is over.
    bool opened_ = false;
    std::vector<Listener> listeners_;
};

} // namespace mirvel
