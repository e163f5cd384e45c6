#pragma once

#include "light/page_selection.h"

#include <QPixmap>
#include <QWidget>

namespace mirvel {

class PageCanvasAccessible;
struct PageLayout;

// The widget a laid-out page is drawn on, in the view's scroll area: it
// paints the page and the selected words, follows links and selects words
// by dragging. A screen reader reads it as
// the page's blocks and tables (PageCanvasAccessible).
class PageCanvas : public QWidget {
    Q_OBJECT
public:
    PageCanvas();

    // The page drawn from now on; none: white. The layout stays alive until
    // the next call. Nothing is selected on a new page.
    void showPage(PageLayout* page);
    // The page goes; a picture of what of it was visible (the canvas's area
    // `visible`) stays in its place until the next page.
    void keepPictureOf(const QRect& visible);
    bool showsPicture() const { return !page_ && !picture_.isNull(); }
    PageSelection& selection() { return selection_; }
    // What a screen reader reads: the page shown, through the interface
    // that is told when it changes.
    litehtml::element::ptr root() const;
    void setAccessible(PageCanvasAccessible* accessible) { accessible_ = accessible; }

signals:
    // The page's menu: a right press.
    void contextMenuWanted(const QPoint& globalPos);
    void copyAsked();
    void selectAllAsked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    litehtml::document* document() const;
    litehtml::element::ptr linkAt(QPoint at) const;
    void pageChanged();

    PageLayout* page_ = nullptr;
    PageSelection selection_;
    QPixmap picture_;
    QPoint pictureAt_;
    QPoint pressedAt_;
    bool pressed_ = false;
    bool dragging_ = false;
    PageCanvasAccessible* accessible_ = nullptr;
};

} // namespace mirvel
