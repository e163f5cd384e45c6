/*
 * Draws the page, or a still picture of the one before, and turns mouse and keys into selection,
 * link clicks and signals. The page is held by a bare pointer, so its owner must call showPage()
 * or keepPictureOf() before letting it go. Both also reset the selection and tell the accessible
 * interface.
 */
#include "light/page_canvas.h"

#include "light/page_accessible.h"
#include "light/page_layout.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

namespace mirvel {

PageCanvas::PageCanvas() {
    // The factory is installed once per process, with the first canvas.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&PageCanvasAccessible::create);
        return true;
    }();
    (void)factoryInstalled;
    // Without tracking, moves arrive only while a button is down, and the cursor would not change
    // over links.
    setMouseTracking(true);
    // Tab reaches the plan, and the keys scroll it.
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent() must fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageCanvas::showPage(PageLayout* page) {
    page_ = page;
    picture_ = QPixmap();
    selection_.setPage(page);
    update();
    // Comes last, since a screen reader may ask for the new root at once.
    pageChanged();
}

void PageCanvas::pageChanged() {
    // Old parts go before the event is sent, so a reader that answers it finds the new page.
    if (accessible_)
        accessible_->pageChanged();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&changed);
    }
}

litehtml::element::ptr PageCanvas::root() const {
    return page_ ? page_->document->root() : nullptr;
}

void PageCanvas::keepPictureOf(const QRect& visible) {
    // Must come before page_ is cleared, because grab() runs paintEvent(), which draws the page
    // only while there is one.
    picture_ = grab(visible);
    pictureAt_ = visible.topLeft();
    page_ = nullptr;
    selection_.setPage(nullptr);
    pageChanged();
}

litehtml::document* PageCanvas::document() const {
    return page_ ? page_->document.get() : nullptr;
}

void PageCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (!page_) {
        painter.drawPixmap(pictureAt_, picture_);
        return;
    }
    page_->container->paint(*page_->document, painter, event->rect());
    QColor highlight = palette().color(QPalette::Highlight);
    // Half transparent, as the highlight is painted over the text.
    highlight.setAlpha(110);
    selection_.paint(painter, event->rect(), highlight);
}

void PageCanvas::mousePressEvent(QMouseEvent* event) {
    // The menu comes with the press, as in a browser, whoever sends it.
    if (event->button() == Qt::RightButton) {
        emit contextMenuWanted(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    pressedAt_ = event->position().toPoint();
    pressed_ = true;
    dragging_ = false;
    selection_.clear();
    update();
}

void PageCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    setCursor(linkAt(at) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!pressed_)
        return;
    // Small movements still count as a click: with a distance of 10, a move of 6 across and 3 down
    // does not start a drag, 6 and 4 does. Once begun, a drag stays one even if the mouse returns.
    if (!dragging_ && (at - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    if (selection_.selectBetween(pressedAt_, at))
        update();
}

void PageCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    const QPoint at = event->position().toPoint();
    // The link is the one under the release. If the page went while the button was down, linkAt()
    // gives null and page_ is not touched.
    if (!dragging_)
        if (const litehtml::element::ptr link = linkAt(at))
            page_->container->on_anchor_click(link->get_attr("href"), link);
    dragging_ = false;
}

void PageCanvas::leaveEvent(QEvent*) {
    unsetCursor();
}

litehtml::element::ptr PageCanvas::linkAt(QPoint at) const {
    return page_ ? page_->links.at(at) : nullptr;
}

void PageCanvas::contextMenuEvent(QContextMenuEvent* event) {
    // A right click asked already when it was pressed. The menu key belongs
    // to the window (its menu opens at the caption); the page's commands
    // have keys of their own.
    event->accept();
}

void PageCanvas::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy))
        emit copyAsked();
    else if (event->matches(QKeySequence::SelectAll))
        emit selectAllAsked();
    else
        QWidget::keyPressEvent(event);
}

} // namespace mirvel
