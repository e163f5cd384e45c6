// Any document through the light view: parsing, layout at the plan window's
// width, a paint of the first screen and the page's text. Nothing crashes,
// and the layout keeps to the width it was given unless the page is wider.

#include "check.h"
#include "light/page_layout.h"
#include "light/page_text.h"
#include "page/page_weight.h"
#include "text/encoding.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace mirvel;

namespace {

// Fonts need the application object; one for the whole run.
void ensureApplication() {
    static QGuiApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "mirvel-fuzz";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
}

} // namespace

// fontconfig keeps a little of what it reads for the life of the process;
// it is not the page's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureApplication();
    PageSource source;
    source.utf8 = asUtf8({reinterpret_cast<const char*>(data), size});
    if (pageWeight(source.utf8) > kMaxPageWeight)
        return 0;
    constexpr int kWidth = 434, kHeight = 600;
    const auto layout = layOutPage(source, kWidth, kHeight, 15);
    MIRVEL_FUZZ_CHECK(layout->width >= 1 && layout->width <= kWidth);
    MIRVEL_FUZZ_CHECK(layout->size.width() >= layout->width && layout->size.height() >= 0);

    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        layout->container->paint(*layout->document, painter, picture.rect());
    }
    const PageText text = PageText::of(layout->document->root());
    const QString all = text.all();
    for (const auto& word : text.words)
        MIRVEL_FUZZ_CHECK(all.contains(word.text));
    const int at = text.wordAt(QPoint(kWidth / 2, kHeight / 2));
    MIRVEL_FUZZ_CHECK(at < int(text.words.size()) && (at >= 0) == !text.words.empty());
    return 0;
}
