#include "core/style.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(Style, ColourIntegersAreBlueGreenRed) {
    EXPECT_EQ(rgb(0xCDE2F7), 16245453);
    EXPECT_EQ(rgb(0xFF0000), 0xFF);
    EXPECT_EQ(clWindow, -16777211);
    EXPECT_EQ(clWindowText, -16777208);
}

TEST(Style, StartsAsXPBlue) {
    StyleManager style;
    EXPECT_EQ(style.theme(), Theme::nptXPBlue);
    EXPECT_EQ(style.color(Slot::ToolPanelHeaderColorFrom), rgb(0xCDE2F7));
    EXPECT_EQ(style.color(Slot::ToolPanelHeaderColorTo), rgb(0x80A0F3));
    EXPECT_EQ(style.color(Slot::ToolPanelColorFrom), clWindow);
    EXPECT_EQ(style.color(Slot::FrameColor), rgb(0x0C2F6F));
}

TEST(Style, BuiltInThemesKeepTheTablesColumnOrder) {
    EXPECT_EQ(builtInColors(Theme::nptStandard)[index(Slot::HeaderColorFrom)], rgb(0x848284));
    EXPECT_EQ(builtInColors(Theme::nptXPOlive)[index(Slot::HeaderColorFrom)], rgb(0xB4BF94));
    EXPECT_EQ(builtInColors(Theme::nptXPSilver)[index(Slot::HeaderColorFrom)], rgb(0xBAA8BA));
    EXPECT_EQ(builtInColors(Theme::nptXPSilver)[index(Slot::FrameColor)], rgb(0x927D52));
}

TEST(Style, EachChangeNotifiesOnceAndTheSameThemeNotAtAll) {
    StyleManager style;
    int notes = 0;
    style.onChange = [&] { ++notes; };
    style.setTheme(Theme::nptXPBlue);
    EXPECT_EQ(notes, 0);
    style.setTheme(Theme::nptStandard);
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(style.color(Slot::FrameColor), rgb(0x848484));

    // A slot change turns the style custom: one note for the switch, one for
    // the slot; an equal value changes nothing.
    style.setColor(Slot::FrameColor, rgb(0x00FF00));
    EXPECT_EQ(notes, 3);
    EXPECT_EQ(style.theme(), Theme::nptCustom);
    style.setColor(Slot::FrameColor, rgb(0x00FF00));
    EXPECT_EQ(notes, 3);
    style.setColor(Slot::HeaderColorTo, 0);
    EXPECT_EQ(notes, 4);
    // Switching to custom keeps the slots.
    EXPECT_EQ(style.color(Slot::FrameColor), rgb(0x00FF00));
}

} // namespace
} // namespace mirvel
