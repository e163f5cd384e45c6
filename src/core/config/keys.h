#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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
    Server,
    Source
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
    // The plan service's address; empty: the deployment's own. For another
    // source, its addresses.
    {"access", "server", KeyKind::Text, 0, ""},
    // Where the plan comes from: "service" (also when empty), "page".
    {"access", "source", KeyKind::Text, 0, ""},
};

constexpr const KeySpec& spec(Key key) {
    return kKeyTable[static_cast<int>(key)];
}

// The rules of prefs/int, the refresh interval in milliseconds: the
// intervals the menu offers, in its order, with its captions. A stored
// value that is none of them restores the default, which is stored in its
// place; where even that does not read back, the interval the program was
// designed with is in force.
struct IntervalChoice {
    std::int32_t milliseconds;
    std::string_view caption;
};
inline constexpr std::array<IntervalChoice, 6> kIntervals = {{{3600000, "1 Stunde"},
                                                              {1800000, "30 min"},
                                                              {900000, "15 min"},
                                                              {300000, "5 min"},
                                                              {60000, "1 min"},
                                                              {0, "Nie"}}};
inline constexpr std::int32_t kDefaultInterval = 1800000;
inline constexpr std::int32_t kDesignedInterval = 120000;

// The position in kIntervals of a stored interval, or nothing for a value
// that is none of them.
constexpr std::optional<std::size_t> intervalChoice(std::int32_t stored) {
    for (std::size_t i = 0; i < kIntervals.size(); ++i)
        if (kIntervals[i].milliseconds == stored)
            return i;
    return std::nullopt;
}

} // namespace mirvel
