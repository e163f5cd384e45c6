#pragma once

#include "core/style.h"
#include "platform/file_dialog.h"

#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QActionGroup;
class QMenu;

namespace mirvel {

class Application;
class ConfigFile;
class BrowserView;
class DesktopAlert;
class NavPanel;
class TForm4;
class Timer;
class TrayIcon;

// The main window: tray icon, panel, popup menu, the plan view and the
// refresh timer. Its handlers live in the folders of their concern.
class PlanWindow : public QWidget {
    Q_OBJECT
public:
    // Loads the designed component state, then runs FormCreate; an error in
    // FormCreate goes to the standard error box and skips its remaining steps.
    explicit PlanWindow(Application& application);
    ~PlanWindow() override;

    // The refresh.
    void Link(std::string& school, std::string& user, std::string& pwd, std::string& klass) const;
    void MirvelAnzeigen();
    void Timer1Timer();
    // Shows the update notice when the version file names a newer release.
    void UpdateCheck();
    void Aktualisieren1Click();
    void HtmlAnzeigen(const std::string& html);

    // The menu's commands.
    void Minimieren1Click();
    void IntervalClick(std::int32_t interval);
    void Speichernunter1Click();
    void Optionen1Click();
    void ProgrammmitWindowsstarten1Click(QObject* sender);
    void Programmbeenden1Click();
    void JvNavPaneToolPanel1Close();
    // The slide.
    void TrayMouseMove();
    // Shows the window in the risen state where there is no tray to point at.
    void showRisen();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    // The desktop session ends: agree and end without writing anything.
    void endWithSession();

    // The themes: a theme file applied to the style, and the style's
    // colours handed to the desktop alert.
    void ThemeLaden(const QString& fileName);
    void StyleManager1ThemeChange();

    // The options dialog, created after the main window.
    void setOptionsDialog(QWidget* form2) { Form2 = form2; }

    Timer* Timer1;
    QMenu* PopupMenu1;
    QAction* Programmbeenden1;
    Timer* Timer2;
    Timer* Timer3;
    Timer* Timer4;
    QAction* N1;
    QAction* Aktualisieren1;
    QAction* N2;
    QAction* ProgrammmitWindowsstarten1;
    QMenu* Automatischaktualisieren1;
    QAction* N30min1;
    QAction* N15min1;
    QAction* N1Stunde1;
    QAction* N5min1;
    QAction* N1min1;
    QAction* N3;
    QAction* Nie1;
    QAction* Optionen1;
    QAction* Speichernunter1;
    QAction* N4;
    FileDialog Save;
    QAction* N6;
    QAction* Minimieren1;
    TrayIcon* JvTrayIcon1;
    NavPanel* JvNavPaneToolPanel1;
    StyleManager StyleManager1;
    mirvel::DesktopAlert* DesktopAlert;
    BrowserView* planView;

    std::int32_t FShown = 0;
    std::int32_t FAnchorY = 0;
    std::string FPlan;
    std::uint8_t FNotifyMode = 0;
    std::string FAutoSavePath;
    // The update notice, made when first needed.
    std::unique_ptr<TForm4> Form4;

    // The radio group of the interval items; choosing the marked item
    // clears its mark.
    QActionGroup* IntervalGroup;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createMenu();
    void FormCreate();
    void FormClose();
    void ShowWelcome();
    void ApplyStartTheme(const ConfigFile& config);
    // Every change of the style: the panel first, then the alert.
    void StyleManager1Change();
    void WebBrowser1NewWindow2(bool& cancel);
    void WebBrowser1NavigateComplete2(const QUrl& url);

    QWidget* Form2 = nullptr;
    // The bytes handed to the view, kept so that their memory is reused.
    std::string FViewBytes;
    bool sessionEnding_ = false;
    // Shown by showRisen: there is no tray icon to bring the window back.
    bool withoutTray_ = false;
    Application& application_;
};

} // namespace mirvel
