/*
 * Reads a laid-out element tree into a flat list of words with their boxes, and answers from that
 * list alone which word lies nearest a point and what a range of words reads as. The walk notes
 * the strongest gap met since the last word and hands it to the next one, so the parting between
 * two words is decided once, while reading, and only written out when text is asked for.
 */
#include "light/page_text.h"

#include "light/page_container.h"

#include <algorithm>
#include <cstdint>

namespace mirvel {

namespace {

struct Walk {
    PageText& page;
    PageText::Gap pending = PageText::Gap::None;

    // Relies on the order of Gap: a stronger one wins. The first cell of a row asks for a tab, but
    // the line break its row asked for stands; nested blocks opening together give one break, not
    // several.
    void gap(PageText::Gap g) { pending = std::max(pending, g); }

    void visit(const litehtml::element::ptr& element) {
        using litehtml::style_display;
        if (element->get_display() == litehtml::display_none ||
            element->get_visibility() != litehtml::visibility_visible)
            return;
        const std::size_t children = element->get_children_count();
        if (children == 0) {
            if (element->is_break()) {
                gap(PageText::Gap::Line);
                return;
            }
            litehtml::tstring text;
            element->get_text(text);
            if (element->is_white_space() || text.empty()) {
                if (!text.empty())
                    gap(PageText::Gap::Space);
                return;
            }
            const litehtml::position box = element->get_placement();
            page.words.push_back({pageRect(box), QString::fromStdString(text),
                                  page.words.empty() ? PageText::Gap::None : pending});
            pending = PageText::Gap::None;
            return;
        }
        const auto display = element->get_display();
        const bool cell = display == litehtml::display_table_cell;
        const bool block = !cell && display != litehtml::display_inline &&
                           display != litehtml::display_inline_text &&
                           display != litehtml::display_inline_block;
        if (cell)
            gap(PageText::Gap::Cell);
        if (block)
            gap(PageText::Gap::Line);
        for (std::size_t i = 0; i < children; ++i)
            visit(element->get_child(int(i)));
        if (block)
            gap(PageText::Gap::Line);
    }
};

// In 64 bits: a page can place a word billions of pixels away.
std::int64_t distance(const QRect& box, QPoint point) {
    const std::int64_t x = point.x(), y = point.y();
    // Zero inside the box. A word 60 to the left on the point's own line scores 60 and one 16
    // straight below scores 64, so the line wins.
    const std::int64_t dx =
        std::max({std::int64_t(box.left()) - x, std::int64_t(0), x - std::int64_t(box.right())});
    const std::int64_t dy =
        std::max({std::int64_t(box.top()) - y, std::int64_t(0), y - std::int64_t(box.bottom())});
    // Rows count before columns: a point beside a line belongs to it.
    return dy * 4 + dx;
}

} // namespace

PageText PageText::of(const litehtml::element::ptr& root) {
    PageText page;
    if (root)
        Walk{page}.visit(root);
    return page;
}

int PageText::wordAt(QPoint point) const {
    int best = -1;
    std::int64_t bestDistance = INT64_MAX;
    for (int i = 0; i < int(words.size()); ++i) {
        const std::int64_t d = distance(words[std::size_t(i)].box, point);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
            // Nothing beats 0; of words equally near, the first in document order stays.
            if (d == 0)
                break;
        }
    }
    return best;
}

QString PageText::text(int first, int last) const {
    QString out;
    // Ends out of range are pulled in; a page without words leaves last at -1 and the text empty.
    first = std::max(first, 0);
    last = std::min(last, int(words.size()) - 1);
    for (int i = first; i <= last; ++i) {
        const Word& word = words[std::size_t(i)];
        // The first word's gap would part it from text that was not asked for.
        if (i > first) {
            switch (word.before) {
            case Gap::None:
                break;
            case Gap::Space:
                out += ' ';
                break;
            case Gap::Cell:
                out += '\t';
                break;
            case Gap::Line:
                out += '\n';
                break;
            }
        }
        out += word.text;
    }
    return out;
}

} // namespace mirvel
