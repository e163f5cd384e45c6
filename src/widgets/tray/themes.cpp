#include "config/config_file.h"
#include "core/ini_file.h"
#include "core/int_text.h"
#include "core/theme_file.h"
#include "platform/desktop_alert.h"
#include "platform/nav_panel.h"
#include "platform/text.h"
#include "tray/plan_window.h"

#include <QApplication>

namespace mirvel {

void PlanWindow::ThemeLaden(const QString& fileName) {
    // A missing or unreadable file reads as empty: every slot black; so does
    // anything that is no regular file of a theme's size.
    const IniFile file(toBytes(fileName), kSmallFileLimit);
    for (const ThemeKey& k : kThemeFileKeys)
        StyleManager1.setColor(k.slot,
                               parseIntText(file.read(k.section, k.key).value_or("")).value_or(0));
}

void PlanWindow::StyleManager1Change() {
    // The panel follows the style first, then the alert.
    JvNavPaneToolPanel1->setColors(StyleManager1.colors());
    QFont font = QApplication::font();
    font.setBold(true);
    JvNavPaneToolPanel1->setFont(font);
    StyleManager1ThemeChange();
}

void PlanWindow::StyleManager1ThemeChange() {
    AlertColors& alert = DesktopAlert->Colors;
    alert.CaptionFrom = StyleManager1.color(Slot::HeaderColorFrom);
    alert.CaptionTo = StyleManager1.color(Slot::HeaderColorTo);
    alert.Frame = StyleManager1.color(Slot::FrameColor);
    alert.WindowFrom = StyleManager1.color(Slot::ToolPanelHeaderColorFrom);
    alert.WindowTo = StyleManager1.color(Slot::ToolPanelHeaderColorTo);
}

void PlanWindow::ApplyStartTheme(const ConfigFile& config) {
    const auto theme = themeOfIndex(config.readInt(Key::Theme));
    if (!theme)
        return;
    StyleManager1.setTheme(*theme);
    if (*theme == Theme::nptCustom)
        ThemeLaden(fromBytes(config.readText(Key::MyTheme)));
}

} // namespace mirvel
