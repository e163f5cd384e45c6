#pragma once

#include "theme/style.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// Where each slot lives in a theme file, in the order the slots are read.
struct ThemeKey {
    std::string_view section;
    std::string_view key;
    Slot slot;
};

inline constexpr ThemeKey kThemeFileKeys[kSlotCount] = {
    {"button", "from", Slot::ButtonColorFrom},
    {"button", "to", Slot::ButtonColorTo},
    {"button", "hotfrom", Slot::ButtonHotColorFrom},
    {"button", "hotto", Slot::ButtonHotColorTo},
    {"button", "selfrom", Slot::ButtonSelectedColorFrom},
    {"button", "selto", Slot::ButtonSelectedColorTo},
    {"button", "sep", Slot::ButtonSeparatorColor},
    {"splitter", "from", Slot::SplitterColorFrom},
    {"splitter", "to", Slot::SplitterColorTo},
    {"divider", "from", Slot::DividerColorFrom},
    {"divider", "to", Slot::DividerColorTo},
    {"header", "from", Slot::HeaderColorFrom},
    {"header", "to", Slot::HeaderColorTo},
    {"frame", "base", Slot::FrameColor},
    {"panel", "from", Slot::ToolPanelColorFrom},
    {"panel", "to", Slot::ToolPanelColorTo},
    {"panel", "headerfrom", Slot::ToolPanelHeaderColorFrom},
    {"panel", "headerto", Slot::ToolPanelHeaderColorTo},
};

// The theme index of the options dialog's list (0 Standard, 1 Blau,
// 2 Olivgrün, 3 Silver, 4 custom file) as the style's theme; nothing for an
// index outside the list.
std::optional<Theme> themeOfIndex(std::int32_t index);
// The theme's place in that list.
std::int32_t themeListIndex(Theme theme);

// Reads every slot from the theme file into the style, which turns custom.
// A missing or unreadable file reads as empty: every slot black; so does
// anything that is no regular file of a theme's size.
void applyThemeFile(Style& style, const std::string& path);

} // namespace mirvel
