#pragma once

#include <QRect>
#include <QString>
#include <litehtml.h>
#include <vector>

namespace mirvel {

// A page's text in document order, as the words the layout placed, with
// what parts each word from the one before: nothing, a space, a tab between
// table cells, or a line break between blocks and table rows. Copying reads
// a table row as one line, its cells parted by tabs, however its cells wrap.
struct PageText {
    enum class Gap { None, Space, Cell, Line };
    struct Word {
        QRect box; // in page coordinates
        QString text;
        Gap before = Gap::None;
    };
    std::vector<Word> words;

    static PageText of(const litehtml::element::ptr& root);
    // The word a point at the page selects from or to: the one under it,
    // else the nearest; -1 for a page without words.
    int wordAt(QPoint point) const;
    // The text of words first to last.
    QString text(int first, int last) const;
    QString all() const { return text(0, int(words.size()) - 1); }
};

} // namespace mirvel
