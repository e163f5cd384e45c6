#pragma once

#include "light/page_text.h"

#include <QColor>
#include <optional>

class QPainter;

namespace mirvel {

struct PageLayout;

// The words of the page shown that the user selected. The page's words are
// read from its layout only when first needed: for a selection, a copy or a
// screen reader.
class PageSelection {
public:
    // A new page, or none: nothing is selected. The layout stays alive
    // until the next call.
    void setPage(const PageLayout* layout);
    // The words of the page; none without a page.
    const PageText& text();
    void clear();
    // The words from the one at `from` to the one at `to`, in either order.
    // False, and nothing changes, where the page has no words.
    bool selectBetween(QPoint from, QPoint to);
    void selectAll();
    QString selectedText() const;
    // Marks the selected words that meet the area.
    void paint(QPainter& painter, const QRect& area, const QColor& highlight) const;

private:
    const PageLayout* layout_ = nullptr;
    std::optional<PageText> text_;
    // First to last selected word of text_; none when first > last.
    int first_ = 0;
    int last_ = -1;
};

} // namespace mirvel
