#pragma once

#include <QPoint>
#include <QRect>
#include <litehtml.h>
#include <vector>

namespace mirvel {

// The page's links and where they lie, found once per layout on the layout's
// thread: the pointer looks here instead of asking litehtml, whose hit test
// walks the whole tree (and whose hover handling restyles it) at every move,
// half a second each on a plan of thousands of rows.
class PageLinks {
public:
    static PageLinks of(const litehtml::element::ptr& root);

    // The link under a point of the page, or none.
    litehtml::element::ptr at(QPoint point) const;

private:
    struct Link {
        QRect box;
        litehtml::element::ptr element;
    };
    void collect(const litehtml::element::ptr& element, Link* within);

    std::vector<Link> links_; // by their top
    int tallest_ = 0;
};

} // namespace mirvel
