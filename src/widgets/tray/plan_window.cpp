#include "tray/plan_window.h"

#include "core/memory_advice.h"
#include "core/plan_text.h"
#include "platform/browser_view.h"
#include "platform/colors.h"
#include "platform/desktop_alert.h"
#include "platform/header_panel.h"
#include "platform/timer.h"
#include "platform/tray_icon.h"
#include "tray/tray_art.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace mirvel {

namespace {

// How long showing a plan waits for the blank page before the view gets a
// fresh renderer; the engine normally needs a few milliseconds.
constexpr int kBlankPageWaitMs = 10000;

} // namespace

PlanWindow::PlanWindow(QWidget* parent)
    : QWidget(parent), slideIn_(new Timer(2, false, this)), pointerWatch_(new Timer(1, true, this)),
      slideOut_(new Timer(4, false, this)), trayIcon_(new TrayIcon(this)),
      panel_(new HeaderPanel(this)), alert_(new DesktopAlert(this)),
      planView_(BrowserView::create(panel_)), statusLine_(new QLabel(panel_)) {
    setWindowTitle("Mirvel");
    // Borderless and without a taskbar entry, ever. The slide places the
    // window itself, partly off the screen and over the tray; a window
    // manager would keep it on the screen or out of the panel's strip.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::BypassWindowManagerHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(434, 610);
    move(484, 155);

    createMenu();
    createViewMenu();
    statusLine_->setWordWrap(true);
    statusLine_->setContentsMargins(6, 2, 6, 2);
    statusLine_->hide();
    styleStatusLine();
    saveDialog_.kind = FileDialog::Kind::Save;
    saveDialog_.title = "Mirvel speichern unter...";
    saveDialog_.filter = "HTML-Dateien (*.html *.htm)";
    saveDialog_.defaultSuffix = "html";

    panel_->setCaption("Mirvel");
    panel_->setDropDownMenu(menu_);
    panel_->setColors(style_.colors());
    connect(panel_, &HeaderPanel::closeClicked, this, &PlanWindow::slideOut);

    trayIcon_->setIcon(programIcon());
    trayIcon_->setToolTip("Mirvelabruf");
    trayIcon_->setPopupMenu(menu_);
    connect(trayIcon_, &TrayIcon::pointerMoved, this, &PlanWindow::pointerAtTray);
    trayIcon_->setActive(true);

    alert_->dropDownMenu = menu_;
    style_.onChange = [this] { applyStyle(); };

    // The pointer watch acts only on a shown window; while the window is
    // hidden its ticks would only cost wake-ups.
    pointerWatch_->setSuspended(true);
    connect(slideIn_, &Timer::fired, this, &PlanWindow::stepSlideIn);
    connect(pointerWatch_, &Timer::fired, this, &PlanWindow::watchPointer);
    connect(slideOut_, &Timer::fired, this, &PlanWindow::stepSlideOut);
}

PlanWindow::~PlanWindow() = default;

bool PlanWindow::showPlanDocument(const std::string& document) {
    if (!planView_->showBlank(kBlankPageWaitMs))
        return false;
    joinLinesCrLf(document, viewBytes_);
    planView_->loadFromMemory(viewBytes_);
    giveBackSpareMemory(viewBytes_);
    return true;
}

void PlanWindow::setStatusLine(const QString& line) {
    statusLine_->setText(line);
    statusLine_->setVisible(!line.isEmpty());
    placeView();
}

QString PlanWindow::statusLine() const {
    return statusLine_->isHidden() ? QString() : statusLine_->text();
}

void PlanWindow::placeAtRightEdge() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().width() - width(), y());
}

void PlanWindow::chooseSaveFile() {
    // In the user's home, not beside the program in a system folder; the
    // window makes room, since desktops keep it above every dialog.
    saveDialog_.initialPath = QDir::homePath();
    makeRoomForDialog();
    if (const auto chosen = saveDialog_.choose(this))
        emit saveAsChosen(*chosen);
}

void PlanWindow::keyPressEvent(QKeyEvent* event) {
    // Esc puts the plan away as "Ausblenden" does.
    if (event->key() == Qt::Key_Escape) {
        slideOut();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlanWindow::makeRoomForDialog() {
    if (isVisible() && shown_ > 0)
        slideOut();
}

void PlanWindow::applyStyle() {
    panel_->setColors(style_.colors());
    QFont font = QApplication::font();
    font.setBold(true);
    panel_->setFont(font);
    alert_->colors = alertColorsOf(style_);
    styleStatusLine();
}

void PlanWindow::styleStatusLine() {
    // The status line in the theme's colours: the header's strip, the
    // frame's line below it.
    statusLine_->setStyleSheet(
        QString("QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
                "stop:1 %2); color: %3; border-bottom: 1px solid %4; }")
            .arg(toQColor(style_.color(Slot::HeaderColorFrom)).name(),
                 toQColor(style_.color(Slot::HeaderColorTo)).name(), toQColor(clWindowText).name(),
                 toQColor(style_.color(Slot::FrameColor)).name()));
}

void PlanWindow::resizeEvent(QResizeEvent*) {
    panel_->setGeometry(rect());
    placeView();
}

void PlanWindow::placeView() {
    // The view follows the panel on all four sides, below its header and
    // the status line when there is one.
    const int inner = std::max(0, width() - 4);
    int top = 40;
    if (!statusLine_->isHidden()) {
        const int lineHeight = statusLine_->heightForWidth(inner);
        statusLine_->setGeometry(2, top, inner, lineHeight);
        top += lineHeight;
    }
    planView_->setGeometry(2, top, inner, std::max(0, height() - top - 2));
}

void PlanWindow::showEvent(QShowEvent*) {
    pointerWatch_->setSuspended(false);
}

void PlanWindow::hideEvent(QHideEvent*) {
    pointerWatch_->setSuspended(true);
}

void PlanWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!sessionEnding_)
        emit closed();
}

} // namespace mirvel
