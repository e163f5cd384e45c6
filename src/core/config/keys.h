#pragma once

#include <cstdint>
#include <string_view>

namespace mirvel {

enum class KeyKind { Text, Integer, Protected };

// One row of the configuration's key table. For text keys whose readers put
// a value in place of an empty result, that value is `emptyFallback`; the
// password's comes from the deployment settings.
struct KeySpec {
    std::string_view section;
    std::string_view name;
    KeyKind kind;
    std::int32_t intDefault;
    std::string_view emptyFallback;
};

// Named by what they hold; the names stored in the file stay those of the
// table below.
enum class Key {
    School,
    User,
    Password,
    Class,
    RefreshInterval,
    Opens,
    Theme,
    ThemeFile,
    NotifyMode,
    UpdateCheck,
    AutoSavePath,
    Server
};

inline constexpr KeySpec kKeyTable[] = {
    {"access", "school", KeyKind::Text, -1, "401046"},
    {"access", "user", KeyKind::Text, 0, "s"},
    {"access", "pwd", KeyKind::Protected, 0, ""},
    {"access", "class", KeyKind::Text, 0, "6imi"},
    {"prefs", "int", KeyKind::Integer, -1, ""},
    {"prefs", "opens", KeyKind::Integer, -1, ""},
    {"prefs", "theme", KeyKind::Integer, 0, ""},
    {"prefs", "mytheme", KeyKind::Text, 0, ""},
    {"prefs", "F5", KeyKind::Integer, 0, ""},
    {"prefs", "Update", KeyKind::Integer, -1, ""},
    {"save", "auto", KeyKind::Text, 0, ""},
    // The plan service's address; empty: the deployment's own.
    {"access", "server", KeyKind::Text, 0, ""},
};

constexpr const KeySpec& spec(Key key) {
    return kKeyTable[static_cast<int>(key)];
}

} // namespace mirvel
