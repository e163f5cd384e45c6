#include "config/settings.h"

#include "config/config_file.h"
#include "config/keys.h"
#include "config/stored_password.h"
#include "text/int_text.h"
#include "theme/theme_file.h"

#include <stdexcept>

namespace mirvel {

SettingsStore::SettingsStore(PasswordVault* vault) : path_(configFilePath()), vault_(vault) {
    const ConfigFile config;
    Settings& s = settings_;
    StoredPassword password = readStoredPassword(config.readStored(Key::Password), vault_);
    s.access = {config.readText(Key::Source), config.readText(Key::School),
                config.readText(Key::User),   std::move(password.password),
                config.readText(Key::Class),  config.readText(Key::Server),
                std::move(password.problem)};
    s.refreshInterval = config.readInt(Key::RefreshInterval);
    s.theme = themeOfIndex(config.readInt(Key::Theme));
    if (s.theme == Theme::Custom)
        s.themeFile = config.readText(Key::ThemeFile);
    s.notifyMode = config.readInt(Key::NotifyMode);
    s.autoSavePath = config.readText(Key::AutoSavePath);
    s.updateNotice = config.readInt(Key::UpdateCheck) != 0;
    opened_ = config.readInt(Key::Opens) != -1;
}

std::int32_t SettingsStore::restoreInterval() {
    if (intervalChoice(settings_.refreshInterval))
        return settings_.refreshInterval;
    const Settings before = settings_;
    const ConfigFile config;
    config.writeInt(Key::RefreshInterval, kDefaultInterval);
    // What the file holds now: a value that does not read back leaves the
    // designed interval in force.
    settings_.refreshInterval = config.readInt(Key::RefreshInterval);
    tell(before);
    return settings_.refreshInterval == -1 ? kDesignedInterval : settings_.refreshInterval;
}

bool SettingsStore::firstStart() {
    if (opened_)
        return false;
    ConfigFile().writeInt(Key::Opens, 0);
    opened_ = true;
    return true;
}

void SettingsStore::storeInterval(std::int32_t interval) {
    const Settings before = settings_;
    ConfigFile().writeInt(Key::RefreshInterval, interval);
    settings_.refreshInterval = interval;
    tell(before);
}

void SettingsStore::save(const Settings& edited) {
    const std::optional<std::string> server = serverToStore(edited.access);
    if (!server)
        throw std::runtime_error(serverError(edited.access));
    const Settings before = settings_;
    try {
        write(edited, *server);
    } catch (...) {
        // What was written before the refusal is told too.
        tell(before);
        throw;
    }
    tell(before);
}

void SettingsStore::write(const Settings& edited, const std::string& server) {
    Settings& s = settings_;
    const ConfigFile config;
    // WebUntis knows a school by its name, the others by a number.
    if (sourceKindOf(edited.access.source) == SourceKind::WebUntis) {
        config.writeText(Key::School, edited.access.school);
        s.access.school = config.readText(Key::School);
    } else if (const auto school = parseIntText(edited.access.school)) {
        config.writeInt(Key::School, *school);
        s.access.school = std::to_string(*school);
    }
    // Kept as the file holds it: a file in the Western code page stays in
    // it, and the next request sends what the one before sent.
    auto writeText = [&](Key key, std::string& kept, const std::string& value) {
        config.writeText(key, value);
        kept = config.readText(key);
    };
    writeText(Key::User, s.access.user, edited.access.user);
    // A password that cannot be read stays stored until one is typed; a
    // sealed one moves to the keyring where one answers now.
    if (!edited.access.password.empty() || s.access.passwordProblem.empty()) {
        config.writeStored(Key::Password, storedValueOf(edited.access.password, vault_));
        s.access.password = edited.access.password;
        s.access.passwordProblem.clear();
    }
    writeText(Key::Class, s.access.schoolClass, edited.access.schoolClass);
    // An older file without the keys keeps going without them.
    if (sourceKindOf(edited.access.source) != sourceKindOf(s.access.source))
        writeText(Key::Source, s.access.source, edited.access.source);
    if (!server.empty() || !s.access.server.empty())
        writeText(Key::Server, s.access.server, server);
    config.writeInt(Key::Theme, edited.theme ? themeListIndex(*edited.theme) : -1);
    s.theme = edited.theme;
    writeText(Key::ThemeFile, s.themeFile,
              edited.theme == Theme::Custom ? edited.themeFile : std::string());
    config.writeInt(Key::NotifyMode, edited.notifyMode);
    s.notifyMode = edited.notifyMode;
    writeText(Key::AutoSavePath, s.autoSavePath, edited.autoSavePath);
}

void SettingsStore::tell(const Settings& before) {
    const Settings& now = settings_;
    std::vector<SettingsGroup> changed;
    if (!(before.access == now.access))
        changed.push_back(SettingsGroup::Access);
    if (before.refreshInterval != now.refreshInterval)
        changed.push_back(SettingsGroup::Refresh);
    if (before.theme != now.theme || before.themeFile != now.themeFile)
        changed.push_back(SettingsGroup::View);
    if (before.notifyMode != now.notifyMode || before.updateNotice != now.updateNotice)
        changed.push_back(SettingsGroup::Notices);
    if (before.autoSavePath != now.autoSavePath)
        changed.push_back(SettingsGroup::AutoSave);
    for (SettingsGroup group : changed)
        for (const Listener& listener : listeners_)
            listener(group);
}

} // namespace mirvel
