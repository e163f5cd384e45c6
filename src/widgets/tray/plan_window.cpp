#include "tray/plan_window.h"

#include "panel/header_panel.h"
#include "plan_view.h"
#include "qt/colors.h"
#include "tray/status_line.h"
#include "tray/tray_art.h"
#include "tray/window_slide.h"
#include "tray/window_toggle.h"
#include "tray_icon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>

namespace mirvel {

namespace {

// How long showing a plan waits for the blank page before the view gets a
// fresh renderer; the engine normally needs a few milliseconds.
constexpr int kBlankPageWaitMs = 10000;

} // namespace

WindowPlacement windowPlacementOfThisPlatform() {
    return windowPlacementFor(QGuiApplication::platformName().toStdString());
}

PlanWindow::PlanWindow(TrayIcon& trayIcon, WindowPlacement placement, QWidget* parent)
    : QWidget(parent), trayIcon_(trayIcon), panel_(new HeaderPanel(this)),
      planView_(PlanView::create(panel_)), statusLine_(new StatusLine(panel_)),
      placement_(placement) {
    setWindowTitle("Mirvel");
    setAttribute(Qt::WA_QuitOnClose, false);
    createMenu();
    createViewMenu();
    statusLine_->setObjectName("statusLine");
    connect(statusLine_, &QLabel::linkActivated, this, [this] {
        makeRoomForDialog();
        emit accessFixRequested(faultyField_);
    });
    statusLine_->setWordWrap(true);
    // The header's first font, small and bold, whatever font a theme gives
    // the header later.
    statusLine_->setFont(panel_->font());
    // Placed by the window only: never sized to its text as it shows.
    statusLine_->setAttribute(Qt::WA_Resized);
    statusLine_->hide();
    saveDialog_.kind = FileDialog::Kind::Save;
    saveDialog_.title = "Mirvel speichern unter...";
    saveDialog_.filter = "HTML-Dateien (*.html *.htm)";
    saveDialog_.defaultSuffix = "html";

    panel_->setCaption("Mirvel");
    panel_->setDropDownMenu(menu_);
    // The style's own colours until the program applies one; the caption
    // turns bold only then.
    const Style initial;
    panel_->setColors(initial.colors());
    styleStatusLine(initial);
    connect(panel_, &HeaderPanel::closeClicked, this, &PlanWindow::putAway);
    // The keyboard starts on the plan, so that the arrow keys scroll it at
    // once; Tab leads to the caption's buttons.
    planView_->setFocus();

    trayIcon_.setIcon(programIcon());
    trayIcon_.setToolTip("Mirvelabruf");
    trayIcon_.setPopupMenu(menu_);
    createPlacer();
    trayIcon_.setActive(true);
}

void PlanWindow::createPlacer() {
    if (placement_ == WindowPlacement::Toggle) {
        placer_ = new WindowToggle(*this, trayIcon_, *menu_, [this] {
            return panel_->mapTo(this, panel_->captionButtonRect().bottomLeft());
        });
        return;
    }
    // Borderless and without a taskbar entry, ever. The slide places the
    // window itself, partly off the screen and over the tray; a window
    // manager would keep it on the screen or out of the panel's strip.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::BypassWindowManagerHint);
    resize(434, 610);
    move(484, 155);
    auto* slide = new WindowSlide(*this, trayIcon_);
    connect(&trayIcon_, &TrayIcon::pointerMoved, slide, &WindowSlide::pointerAtTray);
    connect(&trayIcon_, &TrayIcon::clicked, slide, &WindowSlide::clickedAtTray);
    // A window risen by the pointer has not the keyboard, and the window
    // manager does not hand it to a window that it does not manage: a click
    // into it does.
    qApp->installEventFilter(this);
    placer_ = slide;
}

PlanWindow::~PlanWindow() = default;

bool PlanWindow::showPlanDocument(std::shared_ptr<const std::string> document) {
    if (!planView_->showBlank(kBlankPageWaitMs))
        return false;
    planView_->loadFromMemory(std::move(document));
    return true;
}

void PlanWindow::setStatusLine(const QString& line) {
    // A line without a link is a plain label: one that the user can act on
    // lays its text out at once, and loads the fonts while the window is
    // down.
    statusLine_->setTextInteractionFlags(Qt::NoTextInteraction);
    statusLine_->setTextFormat(Qt::PlainText);
    statusLine_->setText(line);
    statusLine_->setVisible(!line.isEmpty());
    placeView();
}

void PlanWindow::offerOptionsInStatusLine(AccessField field) {
    faultyField_ = field;
    const QString line = statusLine_->text();
    statusLine_->setTextFormat(Qt::RichText);
    statusLine_->setText(line.toHtmlEscaped() +
                         QStringLiteral(" <a href=\"options\">Optionen öffnen</a>"));
    statusLine_->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                         Qt::LinksAccessibleByKeyboard);
    statusLine_->show();
    placeView();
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

bool PlanWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && !isActiveWindow())
        activateWindow();
    return false;
}

void PlanWindow::showEvent(QShowEvent* event) {
    items_.showOrHide->setText(QStringLiteral("&Ausblenden"));
    QWidget::showEvent(event);
}

void PlanWindow::hideEvent(QHideEvent* event) {
    items_.showOrHide->setText(QStringLiteral("&Anzeigen"));
    QWidget::hideEvent(event);
}

void PlanWindow::keyPressEvent(QKeyEvent* event) {
    // Esc puts the plan away as "Ausblenden" does.
    if (event->key() == Qt::Key_Escape) {
        putAway();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlanWindow::makeRoomForDialog() {
    if (placer_->inTheWay())
        putAway();
}

void PlanWindow::applyStyle(const Style& style) {
    panel_->setColors(style.colors());
    QFont font = QApplication::font();
    font.setBold(true);
    panel_->setFont(font);
    styleStatusLine(style);
}

void PlanWindow::styleStatusLine(const Style& style) {
    // The header's strip, the frame's line below it.
    statusLine_->setColors(toQColor(style.color(Slot::HeaderColorFrom)),
                           toQColor(style.color(Slot::HeaderColorTo)),
                           toQColor(style.color(Slot::FrameColor)));
}

void PlanWindow::resizeEvent(QResizeEvent*) {
    panel_->setGeometry(rect());
    placeView();
}

void PlanWindow::setVisible(bool visible) {
    if (visible && !isVisible())
        arrange();
    QWidget::setVisible(visible);
}

void PlanWindow::placeView() {
    if (isVisible())
        arrange();
}

void PlanWindow::arrange() {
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

void PlanWindow::showOnRequest() {
    placer_->showOnRequest();
}

void PlanWindow::showRisen() {
    placer_->showRisen();
}

void PlanWindow::trayArrived() {
    placer_->trayArrived();
}

void PlanWindow::putAway() {
    placer_->putAway();
}

void PlanWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!sessionEnding_)
        emit closed();
}

} // namespace mirvel
