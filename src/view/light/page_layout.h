#pragma once

#include "light/page_container.h"
#include "light/page_links.h"

#include <QSize>
#include <litehtml.h>
#include <memory>
#include <string>

namespace mirvel {

// A page parsed and laid out for one width, with what it needs to be drawn.
// Made on any thread; used afterwards by one thread at a time.
struct PageLayout {
    litehtml::context context;
    std::unique_ptr<PageContainer> container;
    litehtml::document::ptr document;
    // The width it was laid out for, and the room it takes.
    int width = 0;
    QSize size;
    // Its source's weight (pageWeight).
    std::size_t weight = 0;
    // Where its links lie, for the pointer.
    PageLinks links;

    ~PageLayout();
};

// What a layout is made from.
struct PageSource {
    std::string utf8;       // the document, already UTF-8
    std::size_t weight = 0; // pageWeight(utf8)
    std::string baseUrl;
    std::shared_ptr<const PageImages> images;
    // Handed over, not yet read (utf8 empty, weight a guess from their
    // size): the bytes as they came, to be made UTF-8 where `guessCharset`.
    // The layout's thread reads them: a plan of many megabytes would hold
    // the window up.
    std::shared_ptr<const std::string> unread = {};
    bool guessCharset = false;
};

// Parses and lays the page out at the width; when it then is higher than the
// viewport, once more at the width less the scroll bar's.
std::unique_ptr<PageLayout> layOutPage(const PageSource& source, int width, int viewportHeight,
                                       int scrollBarWidth);

} // namespace mirvel
