/*
 * Checks the colours a Style hands out, when it notifies, and how the alert judges its background.
 * Colours are integers with blue in the highest byte, and system colours are negative, so they
 * cannot be mistaken for an rgb value. A Style holds one colour per slot: setTheme fills them from
 * a built-in table, while setColor changes one and turns the style custom.
 */
#include "theme/style.h"
#include "theme/theme_file.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(Style, ColourIntegersAreBlueGreenRed) {
    // The outer bytes swap places: 0xCDE2F7 becomes 0xF7E2CD, which is 16245453.
    EXPECT_EQ(rgb(0xCDE2F7), 16245453);
    EXPECT_EQ(rgb(0xFF0000), 0xFF);
    EXPECT_EQ(kSystemWindowColor, -16777211);
    EXPECT_EQ(kSystemTextColor, -16777208);
}

TEST(Style, StartsAsXPBlue) {
    Style style;
    EXPECT_EQ(style.theme(), Theme::Blue);
    EXPECT_EQ(style.color(Slot::ToolPanelHeaderColorFrom), rgb(0xCDE2F7));
    EXPECT_EQ(style.color(Slot::ToolPanelHeaderColorTo), rgb(0x80A0F3));
    EXPECT_EQ(style.color(Slot::ToolPanelColorFrom), kSystemWindowColor);
    EXPECT_EQ(style.color(Slot::FrameColor), rgb(0x0C2F6F));
}

TEST(Style, BuiltInThemesKeepTheTablesColumnOrder) {
    // One slot read across three themes and a second slot within Silver would show up swapped
    // columns or slots.
    EXPECT_EQ(builtInColors(Theme::Standard)[index(Slot::HeaderColorFrom)], rgb(0x848284));
    EXPECT_EQ(builtInColors(Theme::Olive)[index(Slot::HeaderColorFrom)], rgb(0xB4BF94));
    EXPECT_EQ(builtInColors(Theme::Silver)[index(Slot::HeaderColorFrom)], rgb(0xBAA8BA));
    EXPECT_EQ(builtInColors(Theme::Silver)[index(Slot::FrameColor)], rgb(0x927D52));
}

TEST(Style, EachChangeNotifiesOnceAndTheSameThemeNotAtAll) {
    Style style;
    int notes = 0;
    style.onChange = [&] { ++notes; };
    style.setTheme(Theme::Blue);
    EXPECT_EQ(notes, 0);
    style.setTheme(Theme::Standard);
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(style.color(Slot::FrameColor), rgb(0x848484));

    // A slot change turns the style custom: one note for the switch, one for
    // the slot; an equal value changes nothing.
    style.setColor(Slot::FrameColor, rgb(0x00FF00));
    EXPECT_EQ(notes, 3);
    EXPECT_EQ(style.theme(), Theme::Custom);
    style.setColor(Slot::FrameColor, rgb(0x00FF00));
    EXPECT_EQ(notes, 3);
    // The style is custom already, so this change gives a single note.
    style.setColor(Slot::HeaderColorTo, 0);
    EXPECT_EQ(notes, 4);
    // Switching to custom keeps the slots.
    EXPECT_EQ(style.color(Slot::FrameColor), rgb(0x00FF00));
}

TEST(Style, TheAlertKnowsADarkBody) {
    EXPECT_FALSE(alertBodyIsDark(AlertColors{}));
    Style style;
    for (Theme theme : {Theme::Standard, Theme::Blue, Theme::Silver, Theme::Olive}) {
        style.setTheme(theme);
        EXPECT_FALSE(alertBodyIsDark(alertColorsOf(style))) << int(theme);
    }
    style.setTheme(Theme::Custom);
    // The path is joined from adjacent literals, so MIRVEL_SOURCE_DIR must be defined as a quoted
    // string.
    applyThemeFile(style, MIRVEL_SOURCE_DIR "/themes/dunkel.ini");
    EXPECT_TRUE(alertBodyIsDark(alertColorsOf(style)));
    // Both body colours are system colours, whose negative numbers carry no brightness to measure.
    EXPECT_FALSE(alertBodyIsDark({0, 0, kSystemWindowColor, kSystemWindowColor, 0}))
        << "system colours count as light";
}

} // namespace
} // namespace mirvel
