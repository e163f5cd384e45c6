#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace mirvel {

// A colour integer: 0x00BBGGRR, or a system colour 0xFF0000nn whose shade
// comes from the desktop.
using Color = std::int32_t;

// The desktop's window background and its text colour, as system colours;
// the numbers are those theme files store.
inline constexpr Color kSystemWindowColor = static_cast<Color>(0xFF000005u);
inline constexpr Color kSystemTextColor = static_cast<Color>(0xFF000008u);

// The colour written #RRGGBB as a colour integer.
constexpr Color rgb(std::uint32_t html) {
    return static_cast<Color>(((html & 0xFF) << 16) | (html & 0xFF00) | ((html >> 16) & 0xFF));
}

// The 18 slots of a theme. Seven are painted: the tool panel's body and
// header (the plan window's panel, the alert's body), the header and the
// frame (the status line, the alert's caption and frame). The button,
// splitter and divider slots belong to controls the program does not have;
// a theme file's values for them are read and kept with the style, and
// never painted.
enum class Slot {
    ButtonColorFrom,
    ButtonColorTo,
    ButtonHotColorFrom,
    ButtonHotColorTo,
    ButtonSelectedColorFrom,
    ButtonSelectedColorTo,
    ButtonSeparatorColor,
    SplitterColorFrom,
    SplitterColorTo,
    DividerColorFrom,
    DividerColorTo,
    HeaderColorFrom,
    HeaderColorTo,
    FrameColor,
    ToolPanelColorFrom,
    ToolPanelColorTo,
    ToolPanelHeaderColorFrom,
    ToolPanelHeaderColorTo,
};
inline constexpr std::size_t kSlotCount = 18;
using Colors = std::array<Color, kSlotCount>;

constexpr std::size_t index(Slot slot) {
    return static_cast<std::size_t>(slot);
}

enum class Theme { Standard, Blue, Silver, Olive, Custom };

// The desktop alert's colours: the caption strip's and the body's gradients
// and the frame.
struct AlertColors {
    Color captionFrom = rgb(0x5286D6);
    Color captionTo = rgb(0x104194);
    Color windowFrom = rgb(0xCEE7FF);
    Color windowTo = rgb(0x7BA6E7);
    Color frame = rgb(0x003094);
    bool operator==(const AlertColors&) const = default;
};

// The 18 colours of a built-in theme (not Custom).
const Colors& builtInColors(Theme theme);

// The colour style: a theme and 18 slots. Every change of the style ends in
// one call of `onChange`; a change to a single slot turns the style custom.
class Style {
public:
    Style();

    Theme theme() const { return theme_; }
    const Colors& colors() const { return colors_; }
    Color color(Slot slot) const { return colors_[index(slot)]; }

    void setTheme(Theme theme);
    void setColor(Slot slot, Color value);

    std::function<void()> onChange;

private:
    void notify() const;

    Theme theme_ = Theme::Blue;
    Colors colors_;
};

// The alert's colours taken from the style: the caption strip from the
// header slots, the body from the tool panel's header slots.
AlertColors alertColorsOf(const Style& style);

// Whether the alert's body is so dark that its text must be light to be
// read (a dark theme file); system colours count as light.
bool alertBodyIsDark(const AlertColors& colors);

} // namespace mirvel
