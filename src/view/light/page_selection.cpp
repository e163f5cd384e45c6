/*
 * Keeps the selection as a range of indices into the page's words, which are read from the layout
 * on first use and dropped together with the selection when the page changes, so old indices are
 * not applied to new words.
 */
#include "light/page_selection.h"

#include "light/page_layout.h"

#include <QPainter>
#include <algorithm>

namespace mirvel {

void PageSelection::setPage(const PageLayout* layout) {
    layout_ = layout;
    text_.reset();
    clear();
}

const PageText& PageSelection::text() {
    if (!text_)
        text_ = layout_ ? PageText::of(layout_->document->root()) : PageText{};
    return *text_;
}

void PageSelection::clear() {
    first_ = 0;
    last_ = -1;
}

bool PageSelection::selectBetween(QPoint from, QPoint to) {
    const PageText& words = text();
    const int first = words.wordAt(from), last = words.wordAt(to);
    // Only a page without words gives -1, and then for both points, so testing one is enough.
    if (first < 0)
        return false;
    first_ = std::min(first, last);
    last_ = std::max(first, last);
    return true;
}

void PageSelection::selectAll() {
    first_ = 0;
    // Without words this is -1, which again means nothing selected.
    last_ = int(text().words.size()) - 1;
}

QString PageSelection::selectedText() const {
    if (!text_ || first_ > last_)
        return {};
    return text_->text(first_, last_);
}

void PageSelection::paint(QPainter& painter, const QRect& area, const QColor& highlight) const {
    if (first_ > last_ || !text_)
        return;
    for (int i = first_; i <= last_; ++i) {
        const QRect& box = text_->words[std::size_t(i)].box;
        if (box.intersects(area))
            painter.fillRect(box, highlight);
    }
}

} // namespace mirvel
