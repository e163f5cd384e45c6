#include "tray/plan_window.h"

#include "platform/application.h"
#include "platform/browser_view.h"
#include "platform/desktop_alert.h"
#include "platform/nav_panel.h"
#include "platform/timer.h"
#include "platform/tray_icon.h"
#include "tray/tray_art.h"
#include "update/form4.h"

#include <QCloseEvent>

namespace mirvel {

PlanWindow::PlanWindow(Application& application)
    : Timer1(new Timer(120000, true, this)), Timer2(new Timer(2, false, this)),
      Timer3(new Timer(1, true, this)), Timer4(new Timer(4, false, this)),
      JvTrayIcon1(new TrayIcon(this)), JvNavPaneToolPanel1(new NavPanel(this)),
      DesktopAlert(new mirvel::DesktopAlert(this)), planView(new BrowserView(JvNavPaneToolPanel1)),
      application_(application) {
    setWindowTitle("Mirvel");
    // Borderless and without a taskbar entry, ever.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(434, 610);
    move(484, 155);

    createMenu();
    Save.kind = FileDialog::Kind::Save;
    Save.title = "Mirvel speichern unter...";
    Save.filter = "HTML-Dateien (*.html *.htm)";
    Save.defaultSuffix = "html";

    JvNavPaneToolPanel1->setCaption("Mirvel");
    JvNavPaneToolPanel1->setDropDownMenu(PopupMenu1);
    JvNavPaneToolPanel1->setColors(StyleManager1.colors());
    connect(JvNavPaneToolPanel1, &NavPanel::OnClose, this, &PlanWindow::JvNavPaneToolPanel1Close);

    JvTrayIcon1->setIcon(trayIcon());
    JvTrayIcon1->setHint("Mirvelabruf");
    JvTrayIcon1->setPopupMenu(PopupMenu1);
    connect(JvTrayIcon1, &TrayIcon::OnMouseMove, this, &PlanWindow::TrayMouseMove);
    JvTrayIcon1->setActive(true);

    DesktopAlert->DropDownMenu = PopupMenu1;
    StyleManager1.onChange = [this] { StyleManager1Change(); };

    // The pointer watch acts only on a shown window; while the window is
    // hidden its ticks would only cost wake-ups.
    Timer3->setSuspended(true);

    connect(Timer1, &Timer::OnTimer, this,
            [this] { application_.guarded([this] { Timer1Timer(); }); });
    connect(Timer2, &Timer::OnTimer, this, &PlanWindow::Timer2Timer);
    connect(Timer3, &Timer::OnTimer, this, &PlanWindow::Timer3Timer);
    connect(Timer4, &Timer::OnTimer, this, &PlanWindow::Timer4Timer);
    connect(planView, &BrowserView::NewWindow2, this, &PlanWindow::WebBrowser1NewWindow2);
    connect(planView, &BrowserView::NavigateComplete2, this,
            &PlanWindow::WebBrowser1NavigateComplete2);
    connect(&application_, &Application::sessionEnded, this, &PlanWindow::endWithSession);

    application_.guarded([this] { FormCreate(); });
}

PlanWindow::~PlanWindow() = default;

void PlanWindow::resizeEvent(QResizeEvent*) {
    // The panel fills the window and the view follows the panel on all four
    // sides, below its header.
    JvNavPaneToolPanel1->setGeometry(rect());
    planView->setGeometry(2, 40, std::max(0, width() - 4), std::max(0, height() - 42));
}

void PlanWindow::showEvent(QShowEvent*) {
    Timer3->setSuspended(false);
}

void PlanWindow::hideEvent(QHideEvent*) {
    Timer3->setSuspended(true);
}

void PlanWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (sessionEnding_)
        return;
    application_.guarded([this] { FormClose(); });
    // Ending must not depend on the interval being stored: every interval
    // command has stored it already.
    application_.Terminate();
}

void PlanWindow::WebBrowser1NewWindow2(bool& cancel) {
    cancel = true;
}

} // namespace mirvel
