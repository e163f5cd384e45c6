/*
 * Paints a two-button header above a gradient body and turns pointer, keyboard and focus events
 * into two actions, opening the menu and emitting closeClicked. Painting, hit testing and menu
 * placement all take their geometry from the same rectangle functions, so what is drawn is also
 * what reacts. Three separate values hold the state: hot_ follows the pointer, pressed_ lasts from
 * press to release, and focused_ names the button the keyboard acts on. The handlers change these
 * and call update(), and paintEvent derives the picture from them.
 */
#include "panel/header_panel.h"

#include "panel/header_panel_accessible.h"
#include "qt/colors.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace mirvel {

namespace {

void fillGradient(QPainter& p, const QRect& r, Color from, Color to) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, toQColor(from));
    g.setColorAt(1, toQColor(to));
    p.fillRect(r, g);
}

// Light text on dark header colours, dark text on light ones.
QColor textOn(const QColor& background) {
    // Lightness runs from 0 to 255 and is the mean of the largest and smallest channel: RGB (0, 0,
    // 160) gives 80, so white text.
    return background.lightness() < 128 ? QColor(Qt::white) : toQColor(kSystemTextColor);
}

} // namespace

HeaderPanel::HeaderPanel(QWidget* parent) : QWidget(parent), colors_(builtInColors(Theme::Blue)) {
    QFont f("Verdana");
    f.setBold(true);
    f.setPixelSize(9);
    setFont(f);
    // Without tracking, move events come only while a button is held, and the hover highlight
    // would not follow the pointer.
    setMouseTracking(true);
    // Tab only: a click on a button presses it and leaves the keyboard where
    // it was.
    setFocusPolicy(Qt::TabFocus);
    // The static's initialiser runs once, with the first panel, so the factory is installed a
    // single time; the comma expression merely supplies a value.
    static const bool accessible =
        (QAccessible::installFactory(&HeaderPanelAccessible::create), true);
    (void)accessible;
}

void HeaderPanel::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void HeaderPanel::setColors(const Colors& colors) {
    colors_ = colors;
    update();
}

QRect HeaderPanel::clientRect() const {
    // In a widget lower than the header the height stops at 0: a height of 20 would otherwise give
    // -9.
    return QRect(0, kHeaderHeight, width(), std::max(0, height() - kHeaderHeight));
}

QRect HeaderPanel::closeButtonRect() const {
    // Integer division: (29 - 18) / 2 is 5, leaving 5 pixels above the button and 6 below.
    const int top = (kHeaderHeight - kCloseSize) / 2;
    return QRect(width() - 4 - kCloseSize, top, kCloseSize, kCloseSize);
}

QRect HeaderPanel::captionButtonRect() const {
    const QRect close = closeButtonRect();
    // At a width of 200 the close button starts at 178, so this one is 172 wide, covers 4 to 175
    // and leaves a gap of two pixels.
    return QRect(4, 3, close.left() - 2 - 4, kHeaderHeight - 6);
}

HeaderPanel::Part HeaderPanel::partAt(const QPoint& pos) const {
    if (closeButtonRect().contains(pos))
        return Part::Close;
    if (captionButtonRect().contains(pos))
        return Part::Caption;
    return Part::None;
}

void HeaderPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect header(0, 0, width(), kHeaderHeight);
    fillGradient(p, header, colors_[index(Slot::ToolPanelHeaderColorFrom)],
                 colors_[index(Slot::ToolPanelHeaderColorTo)]);
    fillGradient(p, clientRect(), colors_[index(Slot::ToolPanelColorFrom)],
                 colors_[index(Slot::ToolPanelColorTo)]);

    const QColor headerMid = toQColor(colors_[index(Slot::ToolPanelHeaderColorTo)]);
    const QColor ink = textOn(headerMid);

    // The button under the pointer gets a soft highlight.
    auto highlight = [&](Part part, const QRect& r) {
        // A pressed button keeps its stronger highlight even when the pointer is dragged off it,
        // until the release.
        if (hot_ != part && pressed_ != part)
            return;
        QColor c = ink;
        c.setAlpha(pressed_ == part ? 70 : 40);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    };
    const QRect caption = captionButtonRect();
    const QRect close = closeButtonRect();
    highlight(Part::Caption, caption);
    highlight(Part::Close, close);
    if (hasFocus()) {
        QColor ring = ink;
        ring.setAlpha(160);
        p.setPen(QPen(ring, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        const QRect r = focused_ == Part::Close ? close : caption;
        // The half-pixel inset puts the one-pixel line on pixel centres, so antialiasing does not
        // spread it over two rows.
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }

    p.setPen(ink);
    p.setFont(font());
    // The 16 pixels on the right are kept for the chevron. With a caption button from 4 to 175,
    // text gets 10 to 159, and the chevron of a long caption stops at 165.
    const QRect text = caption.adjusted(6, 0, -16, 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(caption_, Qt::ElideRight, text.width()));

    // Drop-down glyph: a small chevron right after the caption.
    const int glyphX = std::min(
        caption.left() + 6 + p.fontMetrics().horizontalAdvance(caption_) + 6, caption.right() - 10);
    const int cy = caption.center().y();
    QPainterPath chevron;
    chevron.moveTo(glyphX, cy - 2);
    chevron.lineTo(glyphX + 3.5, cy + 1.5);
    chevron.lineTo(glyphX + 7, cy - 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(chevron);

    // Close glyph: a cross in the middle of the 18 x 18 button.
    const QRectF x = QRectF(close).adjusted(5.5, 5.5, -5.5, -5.5);
    p.drawLine(x.topLeft(), x.bottomRight());
    p.drawLine(x.topRight(), x.bottomLeft());
}

void HeaderPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = partAt(event->position().toPoint());
    update();
    if (pressed_ == Part::Caption && menu_) {
        // The popup can take the release that belongs to this press, so pressed_ is cleared first;
        // otherwise the caption could stay drawn as pressed.
        pressed_ = Part::None;
        openMenu();
        update();
    }
}

void HeaderPanel::openMenu() {
    // popup() returns at once, without waiting for a choice.
    if (menu_)
        menu_->popup(mapToGlobal(captionButtonRect().bottomLeft() + QPoint(0, 1)));
}

void HeaderPanel::pressCloseButton() {
    emit closeClicked();
}

void HeaderPanel::mouseReleaseEvent(QMouseEvent* event) {
    const Part released = partAt(event->position().toPoint());
    // Close acts on release, and only when press and release both hit it, so dragging off the
    // button cancels. pressed_ is reset before the signal goes out, so a slot finds the panel at
    // rest.
    const bool close = pressed_ == Part::Close && released == Part::Close;
    pressed_ = Part::None;
    update();
    if (close)
        pressCloseButton();
}

void HeaderPanel::mouseMoveEvent(QMouseEvent* event) {
    setHot(partAt(event->position().toPoint()));
}

void HeaderPanel::leaveEvent(QEvent*) {
    setHot(Part::None);
}

void HeaderPanel::focusInEvent(QFocusEvent* event) {
    // Shift+Tab enters from behind and so starts at the close button; every other reason starts at
    // the caption.
    setFocused(event->reason() == Qt::BacktabFocusReason ? Part::Close : Part::Caption);
}

void HeaderPanel::focusOutEvent(QFocusEvent*) {
    // focused_ keeps its value; the ring goes because painting also asks hasFocus().
    update();
}

// Returning true keeps the focus in the panel. Child widgets pass their Tab handling up to the
// parent, so this also runs while the content has the focus; the hasFocus() tests leave those
// cases to QWidget.
bool HeaderPanel::focusNextPrevChild(bool next) {
    // The two buttons are stops of their own in the tab chain.
    if (hasFocus() && next && focused_ == Part::Caption) {
        setFocused(Part::Close);
        return true;
    }
    if (hasFocus() && !next && focused_ == Part::Close) {
        setFocused(Part::Caption);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void HeaderPanel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focused_ == Part::Close)
            pressCloseButton();
        else
            openMenu();
        return;
    case Qt::Key_Down:
        if (focused_ == Part::Caption) {
            openMenu();
            return;
        }
        // Down on the close button is not used here and goes on to QWidget like any other key.
        break;
    case Qt::Key_Left:
        setFocused(Part::Caption);
        return;
    case Qt::Key_Right:
        setFocused(Part::Close);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void HeaderPanel::setFocused(Part part) {
    // There is no early return for an unchanged part, unlike in setHot: when focus enters the
    // panel, the ring and the announcement are needed even if focused_ stays the same.
    focused_ = part;
    update();
    if (QAccessible::isActive()) {
        QAccessibleInterface* self = QAccessible::queryAccessibleInterface(this);
        // The indexes 0 and 1 must match the order of the Button enum behind
        // HeaderPanelAccessible::child().
        if (QAccessibleInterface* button =
                self ? self->child(part == Part::Close ? 1 : 0) : nullptr) {
            QAccessibleEvent focus(button, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

void HeaderPanel::setHot(Part part) {
    // With tracking on, moves arrive constantly; only a change of part is worth a repaint.
    if (part == hot_)
        return;
    hot_ = part;
    update();
}

} // namespace mirvel
