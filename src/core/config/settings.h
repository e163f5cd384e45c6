#pragma once

#include "notices/notice.h"
#include "service/plan_request.h"
#include "theme/style.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirvel {

// The access values of the plan request as stored, each with its fallback
// in place of an empty value. A server that is no address counts as none.
AccessValues readAccessValues();
// Where the plan is asked for: the server the user set, else the
// deployment's service.
std::string planServiceOf(const AccessValues& access);

// What the options dialog edits, typed. A theme or mode that the stored
// number names none of is nothing: the dialog's list selects nothing, and
// saving it stores -1.
struct Settings {
    // Shown as a number; written only when present, so that a text that is
    // no number leaves the stored one alone.
    std::optional<std::int32_t> school;
    std::string user;
    std::string password;
    std::string schoolClass;
    // As typed; stored as serviceAddress makes it.
    std::string server;
    std::optional<Theme> theme = Theme::Standard;
    // The theme file; stored only with the custom theme chosen.
    std::string themeFile;
    std::optional<NotifyMode> notifyMode = NotifyMode::None;
    std::string autoSavePath;
};

// The stored settings, with the defaults of empty values filled in.
Settings readSettings();
// Stores every value in the order of the dialog; the first write the file
// refuses throws, and the values after it stay as they were. A server that
// is no address throws before anything is written.
void writeSettings(const Settings& settings);

} // namespace mirvel
