#include "core/theme_file.h"
#include "platform/desktop_alert.h"
#include "platform/nav_panel.h"
#include "tray/plan_window.h"
#include "widgets/fixture.h"

namespace mirvel {
namespace {

const std::string kData = MIRVEL_TEST_DATA;

class Themes : public test::WindowTest {};

TEST_F(Themes, FirstStartSwitchesToStandardAndColoursTheAlert) {
    PlanWindow form(*Application::instance());
    EXPECT_EQ(form.StyleManager1.theme(), Theme::nptStandard);
    const AlertColors& c = form.DesktopAlert->Colors;
    EXPECT_EQ(c.CaptionFrom, rgb(0x848284));
    EXPECT_EQ(c.CaptionTo, rgb(0x848284));
    EXPECT_EQ(c.Frame, rgb(0x848484));
    EXPECT_EQ(c.WindowFrom, rgb(0xFFFFFF));
    EXPECT_EQ(c.WindowTo, rgb(0xBDBEBD));
    EXPECT_EQ(form.DesktopAlert->shownColors(), AlertColors{}) << "the welcome comes first";
}

TEST_F(Themes, StartThemeByIndex) {
    struct Case {
        const char* index;
        Theme theme;
        bool propagated;
    };
    for (auto c : {Case{"1", Theme::nptXPBlue, false}, Case{"2", Theme::nptXPOlive, true},
                   Case{"3", Theme::nptXPSilver, true}, Case{"5", Theme::nptXPBlue, false},
                   Case{"-1", Theme::nptXPBlue, false}}) {
        store(std::string("[prefs]\nopens=0\ntheme=") + c.index + "\n");
        PlanWindow form(*Application::instance());
        EXPECT_EQ(form.StyleManager1.theme(), c.theme) << c.index;
        EXPECT_EQ(form.DesktopAlert->Colors != AlertColors{}, c.propagated) << c.index;
    }
}

TEST_F(Themes, CustomThemeFileAtStart) {
    store("[prefs]\nopens=0\ntheme=4\nmytheme=" + kData + "/panel_only_theme.ini\n");
    PlanWindow form(*Application::instance());
    const StyleManager& s = form.StyleManager1;
    EXPECT_EQ(s.theme(), Theme::nptCustom);
    EXPECT_EQ(s.color(Slot::ToolPanelColorFrom), 0xFF) << "255 is red";
    EXPECT_EQ(s.color(Slot::ToolPanelColorTo), rgb(0x00FF00)) << "$00FF00 is green";
    EXPECT_EQ(s.color(Slot::ToolPanelHeaderColorFrom), 0) << "#00FF00 is no number: black";
    EXPECT_EQ(s.color(Slot::ToolPanelHeaderColorTo), 0xFF0000);
    EXPECT_EQ(s.color(Slot::HeaderColorFrom), 0) << "missing keys are black";
    EXPECT_EQ(form.DesktopAlert->Colors.CaptionFrom, 0);
    EXPECT_EQ(form.DesktopAlert->Colors.WindowTo, 0xFF0000);
}

TEST_F(Themes, MissingThemeFileMakesEverySlotBlack) {
    for (const std::string& name : {std::string(""), kData + "/no-such-theme.ini"}) {
        store("[prefs]\nopens=0\ntheme=4\nmytheme=" + name + "\n");
        PlanWindow form(*Application::instance());
        for (Color c : form.StyleManager1.colors())
            EXPECT_EQ(c, 0) << name;
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(Themes, EveryChangedSlotNotifiesOnceAndTheSameFileTwiceNotAtAll) {
    store("[prefs]\nopens=0\ntheme=1\n");
    PlanWindow form(*Application::instance());
    int notes = 0;
    auto panelAndAlert = form.StyleManager1.onChange;
    form.StyleManager1.onChange = [&] {
        ++notes;
        panelAndAlert();
    };
    form.StyleManager1.setTheme(Theme::nptCustom);
    EXPECT_EQ(notes, 1);
    const QString file =
        QString::fromStdString(std::string(MIRVEL_SOURCE_DIR) + "/themes/dunkel.ini");
    form.ThemeLaden(file);
    EXPECT_EQ(notes, 1 + 18) << "all 18 slots differ from the blue theme";
    form.ThemeLaden(file);
    EXPECT_EQ(notes, 19);
    EXPECT_EQ(form.DesktopAlert->Colors.Frame, 0x101010);
}

TEST(ThemeIndex, ListOrderPutsOliveBeforeSilver) {
    EXPECT_EQ(themeOfIndex(2), Theme::nptXPOlive);
    EXPECT_EQ(themeOfIndex(3), Theme::nptXPSilver);
    EXPECT_EQ(themeOfIndex(4), Theme::nptCustom);
    EXPECT_EQ(themeOfIndex(5), std::nullopt);
    EXPECT_EQ(themeOfIndex(-1), std::nullopt);
}

} // namespace
} // namespace mirvel
