/*
 * Parses a page's UTF-8 text with litehtml, lays it out for a width and then reads its size and
 * links from the finished layout, so that both match the width finally used.
 */
#include "light/page_layout.h"

namespace mirvel {

PageLayout::~PageLayout() {
    // The document gives its fonts back to the container, so it goes first.
    document.reset();
}

std::unique_ptr<PageLayout> layOutPage(const PageSource& source, int width, int viewportHeight,
                                       int scrollBarWidth) {
    auto layout = std::make_unique<PageLayout>();
    layout->context.load_master_stylesheet(PageContainer::defaultStyleSheet());
    layout->container = std::make_unique<PageContainer>(source.images, width);
    layout->container->setBaseUrl(source.baseUrl);
    layout->document = litehtml::document::createFromUTF8(
        source.utf8.c_str(), layout->container.get(), &layout->context);
    width = std::max(width, 1);
    layout->document->render(width);
    // At width 800, viewport height 600 and a bar of 16, a page 900 high is laid out again at 784;
    // one 600 high keeps 800.
    if (layout->document->height() > viewportHeight && width > scrollBarWidth) {
        width -= scrollBarWidth;
        layout->document->render(width);
    }
    layout->width = width;
    layout->weight = source.weight;
    layout->size = QSize(std::max(layout->document->width(), width), layout->document->height());
    layout->links = PageLinks::of(layout->document->root());
    return layout;
}

} // namespace mirvel
