/*
 * Shows a small notice window near the tray icon. `showAt` stores the content, measures it for the
 * window's size, places the window and announces it; `paintEvent` later lays out the same content
 * again from the stored members. The two must agree on paddings, fonts and wrapping, or the text
 * no longer fits the window.
 */
#include "balloon_tip.h"

#include "accessible_alert.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

namespace mirvel {

namespace {

constexpr int kWidth = 300;
constexpr int kPad = 10;
constexpr int kIconSize = 24;

QIcon kindIcon(BalloonKind kind) {
    QStyle* style = QApplication::style();
    switch (kind) {
    case BalloonKind::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case BalloonKind::Information:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case BalloonKind::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    default:
        return {};
    }
}

} // namespace

BalloonTip::BalloonTip()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    // Together with the flag that refuses focus, this keeps the balloon from taking the keyboard
    // from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    makeAccessibleAlert(this);
}

void BalloonTip::showAt(const QRect& icon, const QString& title, const QString& text,
                        BalloonKind kind) {
    title_ = title;
    text_ = text;
    kind_ = kind;

    QFont bold = font();
    bold.setBold(true);
    // With an icon the text starts at 10 + 24 + 10 = 44 and is 246 wide; without one it starts at
    // 10 and is 280 wide.
    const int textLeft = kPad + (kind != BalloonKind::None ? kIconSize + kPad : 0);
    const int textWidth = kWidth - textLeft - kPad;
    const int titleHeight = title.isEmpty()
                                ? 0
                                : QFontMetrics(bold)
                                      .boundingRect(0, 0, textWidth, 1000, Qt::TextWordWrap, title)
                                      .height();
    const int bodyHeight =
        QFontMetrics(font()).boundingRect(0, 0, textWidth, 1000, Qt::TextWordWrap, text).height();
    // The gap of 4 is there only with a title. The next line keeps the window at least 44 high, so
    // that the icon fits with its padding.
    const int height = kPad + titleHeight + (titleHeight ? 4 : 0) + bodyHeight + kPad;
    resize(kWidth, std::max(height, kIconSize + 2 * kPad));

    // An empty rectangle means the tray icon's place is unknown: the balloon then goes to the
    // lower right corner of the primary screen. `screenAt` gives null for a point on no screen,
    // hence the second try.
    QScreen* screen = icon.isEmpty() ? QGuiApplication::primaryScreen()
                                     : QGuiApplication::screenAt(icon.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QPoint at = icon.isEmpty() ? area.bottomRight() - QPoint(width(), this->height())
                               : QPoint(icon.right() - width(), icon.top() - this->height() - 4);
    // Below the icon when the tray sits at the top of the screen.
    if (!icon.isEmpty() && at.y() < area.top())
        at.setY(icon.bottom() + 4);
    // The inner `max` keeps the upper bound from falling below the lower one on a screen narrower
    // than the balloon, where `clamp` would be undefined. For an area from 0 to 1919, x stays
    // within 0 to 1619.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    move(at);
    // Name and description are set before the announcement, so that a screen reader finds the new
    // text.
    setAccessibleName(title);
    setAccessibleDescription(text);
    // A balloon still on screen needs this to repaint with its new content, as `show` does nothing
    // to a visible window.
    update();
    show();
    raise();
    announceAlert(this);
}

void BalloonTip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = QGuiApplication::palette();
    QPainterPath frame;
    // Half a pixel inwards puts the one-pixel outline on pixel centres, sharp and inside the
    // window.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(frame, pal.color(QPalette::ToolTipBase));
    p.setPen(pal.color(QPalette::Mid));
    p.drawPath(frame);

    int textLeft = kPad;
    const QIcon icon = kindIcon(kind_);
    if (!icon.isNull()) {
        icon.paint(&p, QRect(kPad, kPad, kIconSize, kIconSize));
        textLeft += kIconSize + kPad;
    }
    const int textWidth = width() - textLeft - kPad;
    p.setPen(pal.color(QPalette::ToolTipText));
    int y = kPad;
    if (!title_.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        QRect r = p.boundingRect(textLeft, y, textWidth, 1000, Qt::TextWordWrap, title_);
        p.drawText(r, Qt::TextWordWrap, title_);
        // `bottom()` is the last row inside the rectangle, so 5 leaves the gap of 4 that `showAt`
        // counted: a title 16 high at 10 ends at row 25, and the text starts at 30.
        y = r.bottom() + 5;
        p.setFont(font());
    }
    p.drawText(QRect(textLeft, y, textWidth, height() - y - kPad / 2), Qt::TextWordWrap, text_);
}

// A click only hides the balloon; the object can be shown again with `showAt`.
void BalloonTip::mousePressEvent(QMouseEvent*) {
    hide();
}

} // namespace mirvel
