/*
 * Shows a small frameless window in the lower right corner of the primary screen, painted by hand,
 * that fades and hides itself. Timer ticks, the pointer's coming and going, and the buttons change
 * the state of machine_; apply() then carries its phase and opacity over to the window and sets
 * the timer for the next step. The rectangles of the buttons and the message are computed from the
 * window's size and serve both painting and hit testing, so a click meets what is drawn there. An
 * open menu holds the alert as the pointer does.
 */
#include "alert/desktop_alert.h"

#include "accessible_alert.h"
#include "qt/colors.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>

namespace mirvel {

namespace {

constexpr int kStrip = 8;
constexpr int kButton = 14;

QFont alertFont(bool bold) {
    QFont f("Verdana");
    f.setPixelSize(9);
    f.setBold(bold);
    return f;
}

} // namespace

DesktopAlert::DesktopAlert(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus) {
    // Together with the window flags and the focus policy this keeps the keyboard with the window
    // the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    makeAccessibleAlert(this);
    setWindowTitle("Mirvel-Hinweis");
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setFixedSize(kWidth, kHeight);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DesktopAlert::tick);
}

// A screen reader reads the painted texts by these names.
void DesktopAlert::setHeaderText(const QString& text) {
    header_ = text;
    setAccessibleName(text);
    update();
}

void DesktopAlert::setMessageText(const QString& text) {
    message_ = text;
    setAccessibleDescription(text);
    update();
}

QRect DesktopAlert::closeButtonRect() const {
    return QRect(width() - 6 - kButton, kStrip + 4, kButton, kButton);
}

QRect DesktopAlert::dropDownButtonRect() const {
    return closeButtonRect().translated(-kButton - 2, 0);
}

QRect DesktopAlert::messageRect() const {
    const int top = kStrip + 4 + QFontMetrics(alertFont(true)).height() + 4;
    return QRect(14, top, width() - 14 - 8, height() - top - 5);
}

void DesktopAlert::showAlert() {
    if (isVisible())
        hide();
    timer_.stop();
    QScreen* screen = QGuiApplication::primaryScreen();
    // The work area leaves out the panels; without one it is the screen.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // A message longer than the designed lines (the welcome's four, wrapped)
    // makes the alert taller instead of being cut off.
    setFixedSize(kWidth, kHeight);
    // Needs the designed size set just before, since the rectangle follows the window's height and
    // an earlier message may have made it taller.
    const QRect designed = messageRect();
    const int needed = QFontMetrics(alertFont(false))
                           .boundingRect(QRect(0, 0, designed.width(), 10000),
                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, message_)
                           .height();
    // If 60 is designed and 84 needed, the window grows by 24, but not beyond kMostHeight.
    if (needed > designed.height())
        setFixedSize(kWidth, std::min(kHeight + needed - designed.height(), kMostHeight));
    // right() and bottom() of a QRect name the last pixel inside it, hence the 1; the height must
    // be final by now.
    move(area.right() + 1 - kWidth, area.bottom() + 1 - height());
    // Keeps the colours for as long as this alert is shown; a change to colors takes effect with
    // the next showAlert().
    shown_ = colors;
    // Window lists and screen readers name the alert by what it says.
    QString said = header_ + ": " + message_;
    setWindowTitle("Mirvel-Hinweis – " + said.replace('\n', " / "));
    machine_.show();
    messageHot_ = false;
    // Transparent until apply() sets the machine's opacity, so the window does not flash up at the
    // one left from last time.
    setWindowOpacity(0.0);
    show();
    raise();
    apply();
    announceAlert(this);
}

void DesktopAlert::fadeOut() {
    if (!isVisible())
        return;
    machine_.fadeOut();
    apply();
}

bool DesktopAlert::pointerInside() const {
    return geometry().contains(QCursor::pos());
}

void DesktopAlert::tick() {
    machine_.tick(pointerInside() || menuOpen_);
    apply();
}

// Brings the window in line with the machine. Stopping first leaves at most one tick pending, and
// an interval of 0 starts none, so the alert then waits for the next event.
void DesktopAlert::apply() {
    timer_.stop();
    if (machine_.phase() == AlertMachine::Phase::Hidden) {
        hide();
        return;
    }
    setWindowOpacity(machine_.opacity() / 255.0);
    if (const int ms = machine_.nextTickMs())
        timer_.start(ms);
}

void DesktopAlert::enterEvent(QEnterEvent*) {
    machine_.hold();
    apply();
}

void DesktopAlert::leaveEvent(QEvent*) {
    messageHot_ = false;
    unsetCursor();
    update();
    // The pointer may have left for the menu; the menu's closing then decides about the release.
    if (!menuOpen_) {
        machine_.release();
        apply();
    }
}

void DesktopAlert::openMenu() {
    if (!dropDownMenu)
        return;
    menuOpen_ = true;
    machine_.hold();
    apply();
    // popup() returns at once, so the end of the menu has to be caught by its signal. The
    // connection is for a single shot, as each opening connects anew. With the pointer back over
    // the alert the release is left to leaveEvent().
    connect(
        dropDownMenu, &QMenu::aboutToHide, this,
        [this] {
            menuOpen_ = false;
            if (!pointerInside()) {
                machine_.release();
                apply();
            }
        },
        Qt::SingleShotConnection);
    dropDownMenu->popup(mapToGlobal(dropDownButtonRect().bottomLeft() + QPoint(0, 1)));
}

void DesktopAlert::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (closeButtonRect().contains(pos)) {
        machine_.close();
        apply();
    } else if (dropDownButtonRect().contains(pos)) {
        openMenu();
    } else if (!messageRect().contains(pos)) {
        dragging_ = true;
        // Pressed 30 right of and 5 below its corner, the window keeps that distance to the
        // pointer while it is moved.
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void DesktopAlert::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        move(event->globalPosition().toPoint() - dragOffset_);
        return;
    }
    const bool hot = messageRect().contains(event->position().toPoint()) && !message_.isEmpty();
    if (hot != messageHot_) {
        messageHot_ = hot;
        if (hot)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
        update();
    }
}

void DesktopAlert::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

void DesktopAlert::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, toQColor(shown_.windowFrom));
    body.setColorAt(1, toQColor(shown_.windowTo));
    p.fillRect(r, body);
    QLinearGradient strip(r.topLeft(), r.topRight());
    strip.setColorAt(0, toQColor(shown_.captionFrom));
    strip.setColorAt(1, toQColor(shown_.captionTo));
    p.fillRect(QRect(0, 0, width(), kStrip), strip);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // A one pixel outline is drawn one past the rectangle's width and height, so without the -1
    // its right and bottom edges would fall outside the window.
    p.drawRect(r.adjusted(0, 0, -1, -1));

    // The theme's own colours can make the body dark; the text stays readable.
    const bool dark = alertBodyIsDark(shown_);
    const QColor ink = dark ? QColor(0xF0, 0xF0, 0xF0) : toQColor(kSystemTextColor);
    p.setPen(ink);
    p.setFont(alertFont(true));
    // Starts at 8 and ends 4 short of the drop-down button; a longer header is elided.
    const QRect headerRect(8, kStrip + 4, dropDownButtonRect().left() - 12,
                           QFontMetrics(alertFont(true)).height());
    p.drawText(headerRect, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(header_, Qt::ElideRight, headerRect.width()));

    QFont messageFont = alertFont(false);
    messageFont.setUnderline(messageHot_);
    p.setFont(messageFont);
    const QColor hot = dark ? QColor(0x9C, 0xC3, 0xFF) : QColor(0x00, 0x00, 0x80);
    p.setPen(messageHot_ ? hot : ink);
    // Text that does not fit is cut off at the message area's edge.
    p.setClipRect(messageRect());
    p.drawText(messageRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, message_);
    p.setClipping(false);

    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Insets of 3.5 leave a cross of 7 by 7 in the 14 pixel button.
    const QRectF x = QRectF(closeButtonRect()).adjusted(3.5, 3.5, -3.5, -3.5);
    p.drawLine(x.topLeft(), x.bottomRight());
    p.drawLine(x.topRight(), x.bottomLeft());
    const QRectF d = dropDownButtonRect();
    QPainterPath chevron;
    chevron.moveTo(d.left() + 3.5, d.center().y() - 1.5);
    chevron.lineTo(d.center().x(), d.center().y() + 2);
    chevron.lineTo(d.right() - 3.5, d.center().y() - 1.5);
    p.drawPath(chevron);
}

} // namespace mirvel
