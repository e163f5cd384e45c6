/*
 * Holds the built-in palettes and the style that starts from one of them. The table is written
 * slot by slot, turned once into one array per theme, and copied into a `Style` when a built-in
 * theme is chosen. Switching to custom keeps the current colours, so single slots can be changed
 * on top of a palette. The alert's colours are picked from a style's slots.
 */
#include "theme/style.h"

namespace mirvel {

namespace {

// Rows in slot order; columns Standard, Blue, Olive, Silver.
constexpr std::array<std::array<Color, 4>, kSlotCount> kThemeTable = {{
    {rgb(0xFFFFFF), rgb(0xCDE2F7), rgb(0xE3F3D6), rgb(0xE1E2F4)},
    {rgb(0xBDBEBD), rgb(0x80A0F3), rgb(0xB2BF93), rgb(0x9494B0)},
    {rgb(0x8482C6), rgb(0xFFFBDB), rgb(0xFFFBDB), rgb(0xFFFBDB)},
    {rgb(0x8482C6), rgb(0xFBC85F), rgb(0xFBC85F), rgb(0xFBC85F)},
    {rgb(0xCECFDE), rgb(0xEAE2BB), rgb(0xEAE2BB), rgb(0xEAE2BB)},
    {rgb(0xCECFDE), rgb(0xDD9F38), rgb(0xDD9F38), rgb(0xDD9F38)},
    {rgb(0x808080), rgb(0x808080), rgb(0x808080), rgb(0x808080)},
    {rgb(0xC6C3C6), rgb(0x7686B7), rgb(0x818D75), rgb(0xA9ABB8)},
    {rgb(0x8C8E8C), rgb(0x093DA0), rgb(0x4D583A), rgb(0x7E7681)},
    {rgb(0xEFF3EF), rgb(0xBCDBFF), rgb(0xEEF4D2), rgb(0xF4F3F8)},
    {rgb(0xC6C3C6), rgb(0xA4C0F2), rgb(0xD8DFB5), rgb(0xDBDAEA)},
    {rgb(0x848284), rgb(0x5C83D0), rgb(0xB4BF94), rgb(0xBAA8BA)},
    {rgb(0x848284), rgb(0x093B90), rgb(0x657642), rgb(0x757291)},
    {rgb(0x848484), rgb(0x0C2F6F), rgb(0x72795A), rgb(0x927D52)},
    {kSystemWindowColor, kSystemWindowColor, kSystemWindowColor, kSystemWindowColor},
    {kSystemWindowColor, kSystemWindowColor, kSystemWindowColor, kSystemWindowColor},
    {rgb(0xFFFFFF), rgb(0xCDE2F7), rgb(0xE3F3D6), rgb(0xE1E2F4)},
    {rgb(0xBDBEBD), rgb(0x80A0F3), rgb(0xB2BF93), rgb(0x9494B0)},
}};

// The columns follow the table, not the enum, where Silver comes before Olive; casting the enum
// would swap the two. Custom has no column, so callers must not pass it.
constexpr std::size_t tableColumn(Theme theme) {
    switch (theme) {
    case Theme::Standard:
        return 0;
    case Theme::Blue:
        return 1;
    case Theme::Olive:
        return 2;
    default:
        return 3;
    }
}

std::array<Colors, 4> makeThemes() {
    std::array<Colors, 4> themes{};
    for (std::size_t slot = 0; slot < kSlotCount; ++slot)
        for (std::size_t column = 0; column < 4; ++column)
            themes[column][slot] = kThemeTable[slot][column];
    return themes;
}

} // namespace

const Colors& builtInColors(Theme theme) {
    // Built at the first call and kept for the whole run, so the returned reference stays valid.
    static const std::array<Colors, 4> themes = makeThemes();
    return themes[tableColumn(theme)];
}

// Must match the initial `theme_`: `setTheme(Blue)` on a fresh style returns early and would not
// repair other colours.
Style::Style() : colors_(builtInColors(Theme::Blue)) {}

void Style::setTheme(Theme theme) {
    if (theme == theme_)
        return;
    if (theme != Theme::Custom)
        colors_ = builtInColors(theme);
    // Set after the colours and before the call to `notify`, so a listener sees theme and colours
    // that agree.
    theme_ = theme;
    notify();
}

void Style::setColor(Slot slot, Color value) {
    // An equal value leaves the theme alone too, so a built-in theme does not turn custom for
    // nothing.
    if (colors_[index(slot)] == value)
        return;
    // Stored before the switch to custom, so a listener called from there already reads the new
    // colour.
    colors_[index(slot)] = value;
    setTheme(Theme::Custom);
    notify();
}

void Style::notify() const {
    if (onChange)
        onChange();
}

bool alertBodyIsDark(const AlertColors& colors) {
    auto luma = [](Color c) {
        // A system colour has its high byte set and its real shade is not known here, so it gets
        // the full 255.
        if (static_cast<std::uint32_t>(c) & 0xFF000000u)
            return 255.0;
        const auto u = static_cast<std::uint32_t>(c);
        // Red sits in the lowest byte, hence the 0.2126 weight there.
        return 0.2126 * (u & 0xFF) + 0.7152 * ((u >> 8) & 0xFF) + 0.0722 * ((u >> 16) & 0xFF);
    };
    // The mean of the gradient's two ends decides. Black at both ends gives 0, dark; black with a
    // system colour gives 127.5, light.
    return (luma(colors.windowFrom) + luma(colors.windowTo)) / 2 < 110;
}

AlertColors alertColorsOf(const Style& style) {
    AlertColors alert;
    alert.captionFrom = style.color(Slot::HeaderColorFrom);
    alert.captionTo = style.color(Slot::HeaderColorTo);
    alert.frame = style.color(Slot::FrameColor);
    alert.windowFrom = style.color(Slot::ToolPanelHeaderColorFrom);
    alert.windowTo = style.color(Slot::ToolPanelHeaderColorTo);
    return alert;
}

} // namespace mirvel
