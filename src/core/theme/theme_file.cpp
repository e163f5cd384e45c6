/*
 * Translates between the options list and the `Theme` enum, and loads a theme file by sending each
 * of its keys through `parseIntText` into `Style::setColor`.
 */
#include "theme/theme_file.h"

#include "files/file_bytes.h"
#include "files/ini_file.h"
#include "text/int_text.h"

namespace mirvel {

std::optional<Theme> themeOfIndex(std::int32_t index) {
    switch (index) {
    case 0:
        return Theme::Standard;
    case 1:
        return Theme::Blue;
    case 2:
        return Theme::Olive;
    case 3:
        return Theme::Silver;
    case 4:
        return Theme::Custom;
    default:
        return std::nullopt;
    }
}

// The inverse of `themeOfIndex`; change both together. The list has Olive before Silver and the
// enum the reverse, so a cast cannot replace either.
std::int32_t themeListIndex(Theme theme) {
    switch (theme) {
    case Theme::Standard:
        return 0;
    case Theme::Blue:
        return 1;
    case Theme::Olive:
        return 2;
    case Theme::Silver:
        return 3;
    case Theme::Custom:
        break;
    }
    return 4;
}

void applyThemeFile(Style& style, const std::string& path) {
    const IniFile file(path, kSmallFileLimit);
    // A missing key and a number `parseIntText` refuses both come out as 0, black, rather than
    // leaving the slot's former colour.
    for (const ThemeKey& k : kThemeFileKeys)
        style.setColor(k.slot, parseIntText(file.read(k.section, k.key).value_or("")).value_or(0));
}

} // namespace mirvel
