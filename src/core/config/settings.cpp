#include "config/settings.h"

#include "config/config_file.h"
#include "config/deployment.h"
#include "net/service_address.h"
#include "text/int_text.h"
#include "theme/theme_file.h"

#include <stdexcept>

namespace mirvel {

AccessValues readAccessValues() {
    const ConfigFile config;
    return {config.readTextOrFallback(Key::School), config.readTextOrFallback(Key::User),
            config.readTextOrFallback(Key::Password), config.readTextOrFallback(Key::Class),
            serviceAddress(config.readText(Key::Server)).value_or("")};
}

std::string planServiceOf(const AccessValues& access) {
    return access.server.empty() ? deploymentSetting(Deployment::PlanService) : access.server;
}

Settings readSettings() {
    const ConfigFile config;
    Settings s;
    std::int32_t school = config.readInt(Key::School);
    if (school == -1)
        school = parseIntText(spec(Key::School).emptyFallback).value_or(-1);
    s.school = school;
    s.user = config.readTextOrFallback(Key::User);
    s.password = config.readTextOrFallback(Key::Password);
    s.schoolClass = config.readTextOrFallback(Key::Class);
    s.server = config.readText(Key::Server);
    s.theme = themeOfIndex(config.readInt(Key::Theme));
    if (s.theme == Theme::Custom)
        s.themeFile = config.readText(Key::ThemeFile);
    s.notifyMode = listedNotifyMode(config.readInt(Key::NotifyMode));
    s.autoSavePath = config.readText(Key::AutoSavePath);
    return s;
}

void writeSettings(const Settings& s) {
    const std::optional<std::string> server = serviceAddress(s.server);
    if (!server)
        throw std::runtime_error(serviceAddressError(s.server));
    const ConfigFile config;
    if (s.school)
        config.writeInt(Key::School, *s.school);
    config.writeText(Key::User, s.user);
    config.writeText(Key::Password, s.password);
    config.writeText(Key::Class, s.schoolClass);
    // An older file without the key keeps going without it.
    if (!server->empty() || !config.readText(Key::Server).empty())
        config.writeText(Key::Server, *server);
    config.writeInt(Key::Theme, s.theme ? themeListIndex(*s.theme) : -1);
    config.writeText(Key::ThemeFile, s.theme == Theme::Custom ? s.themeFile : "");
    config.writeInt(Key::NotifyMode, s.notifyMode ? static_cast<std::int32_t>(*s.notifyMode) : -1);
    config.writeText(Key::AutoSavePath, s.autoSavePath);
}

} // namespace mirvel
