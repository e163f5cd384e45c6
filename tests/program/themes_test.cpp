/*
 * Follows a theme from its stored number or its file into the colours of the program's Style, and
 * from there to the desktop alert. A change in Style calls onChange, which passes the colours on,
 * so a theme that changes nothing leaves the alert at its defaults. The tests with a Program store
 * their settings before building it; the last two check the number lists alone.
 */
#include "alert/desktop_alert.h"
#include "panel/header_panel.h"
#include "program/fixture.h"
#include "program/program.h"
#include "theme/theme_file.h"

namespace mirvel {
namespace {

const std::string kData = MIRVEL_TEST_DATA;

class Themes : public test::WindowTest {};

TEST_F(Themes, FirstStartSwitchesToStandardAndColoursTheAlert) {
    Program program(*Application::instance());
    settle(program);
    EXPECT_EQ(program.style().theme(), Theme::Standard);
    const AlertColors& c = program.alert().colors;
    EXPECT_EQ(c.captionFrom, rgb(0x848284));
    EXPECT_EQ(c.captionTo, rgb(0x848284));
    EXPECT_EQ(c.frame, rgb(0x848484));
    EXPECT_EQ(c.windowFrom, rgb(0xFFFFFF));
    EXPECT_EQ(c.windowTo, rgb(0xBDBEBD));
    // Two sets are compared here: the colours now assigned to the alert, and those it was last
    // shown with, which are still the defaults.
    EXPECT_EQ(program.alert().shownColors(), AlertColors{}) << "the welcome comes first";
}

TEST_F(Themes, StartThemeByIndex) {
    struct Case {
        const char* index;
        Theme theme;
        bool propagated;
    };
    // Blue is what remains when no valid number is given, as with 5 and -1. Choosing it by 1
    // therefore changes nothing and the alert hears nothing, while 2 and 3 do reach it.
    for (auto c : {Case{"1", Theme::Blue, false}, Case{"2", Theme::Olive, true},
                   Case{"3", Theme::Silver, true}, Case{"5", Theme::Blue, false},
                   Case{"-1", Theme::Blue, false}}) {
        store(std::string("[prefs]\nopens=0\ntheme=") + c.index + "\n");
        Program program(*Application::instance());
        settle(program);
        EXPECT_EQ(program.style().theme(), c.theme) << c.index;
        EXPECT_EQ(program.alert().colors != AlertColors{}, c.propagated) << c.index;
    }
}

TEST_F(Themes, CustomThemeFileAtStart) {
    // Number 4 means the custom theme, whose colours come from the file named by mytheme.
    store("[prefs]\nopens=0\ntheme=4\nmytheme=" + kData + "/panel_only_theme.ini\n");
    Program program(*Application::instance());
    settle(program);
    const Style& s = program.style();
    EXPECT_EQ(s.theme(), Theme::Custom);
    // A Color keeps red in its lowest byte, so decimal 255 is 0xFF, pure red, and 0xFF0000 further
    // down is blue. rgb() takes the usual red-first order and swaps it.
    EXPECT_EQ(s.color(Slot::ToolPanelColorFrom), 0xFF) << "255 is red";
    EXPECT_EQ(s.color(Slot::ToolPanelColorTo), rgb(0x00FF00)) << "$00FF00 is green";
    EXPECT_EQ(s.color(Slot::ToolPanelHeaderColorFrom), 0) << "#00FF00 is no number: black";
    EXPECT_EQ(s.color(Slot::ToolPanelHeaderColorTo), 0xFF0000);
    EXPECT_EQ(s.color(Slot::HeaderColorFrom), 0) << "missing keys are black";
    EXPECT_EQ(program.alert().colors.captionFrom, 0);
    EXPECT_EQ(program.alert().colors.windowTo, 0xFF0000);
}

TEST_F(Themes, MissingThemeFileMakesEverySlotBlack) {
    for (const std::string& name : {std::string(""), kData + "/no-such-theme.ini"}) {
        store("[prefs]\nopens=0\ntheme=4\nmytheme=" + name + "\n");
        Program program(*Application::instance());
        settle(program);
        // A file that cannot be found is treated like one with all keys missing, and without a
        // message box.
        for (Color c : program.style().colors())
            EXPECT_EQ(c, 0) << name;
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(Themes, EveryChangedSlotNotifiesOnceAndTheSameFileTwiceNotAtAll) {
    store("[prefs]\nopens=0\ntheme=1\n");
    Program program(*Application::instance());
    settle(program);
    int notes = 0;
    // The existing handler is kept and called from the counting one; replacing it outright would
    // cut off the alert, whose frame is checked at the end.
    auto panelAndAlert = program.style().onChange;
    program.style().onChange = [&] {
        ++notes;
        panelAndAlert();
    };
    // Switching the theme counts as one change of its own, before any slot is loaded.
    program.style().setTheme(Theme::Custom);
    EXPECT_EQ(notes, 1);
    const QString file =
        QString::fromStdString(std::string(MIRVEL_SOURCE_DIR) + "/themes/dunkel.ini");
    applyThemeFile(program.style(), file.toStdString());
    EXPECT_EQ(notes, 1 + 18) << "all 18 slots differ from the blue theme";
    // The slots already hold these values, so the count stays at 1 + 18 = 19.
    applyThemeFile(program.style(), file.toStdString());
    EXPECT_EQ(notes, 19);
    EXPECT_EQ(program.alert().colors.frame, 0x101010);
}

TEST(ThemeIndex, ListOrderPutsOliveBeforeSilver) {
    EXPECT_EQ(themeOfIndex(2), Theme::Olive);
    EXPECT_EQ(themeOfIndex(3), Theme::Silver);
    EXPECT_EQ(themeOfIndex(4), Theme::Custom);
    EXPECT_EQ(themeOfIndex(5), std::nullopt);
    EXPECT_EQ(themeOfIndex(-1), std::nullopt);
    // Goes there and back for each valid number, so the two mappings cannot drift apart.
    for (std::int32_t index = 0; index <= 4; ++index)
        EXPECT_EQ(themeListIndex(*themeOfIndex(index)), index);
}

// The notification list's places are the stored numbers; any other number
// selects nothing.
TEST(NotifyModeList, NamesTheFiveModesOnly) {
    EXPECT_EQ(listedNotifyMode(0), NotifyMode::None);
    EXPECT_EQ(listedNotifyMode(2), NotifyMode::Alert);
    EXPECT_EQ(listedNotifyMode(4), NotifyMode::ChangesAlert);
    // Cut to one byte, 256 and 258 would pass as 0 and 2. The list compares the whole number and
    // refuses them, unlike start-up, which takes 257 as 1.
    for (std::int32_t stored : {-1, 5, 256, 258})
        EXPECT_EQ(listedNotifyMode(stored), std::nullopt) << stored;
}

} // namespace
} // namespace mirvel
