// The plan pages of tests/data/pages as the light view lays them out at the
// plan window's width: nothing overflows, every cell's text is there, header
// cells are bold and coloured cells are coloured. The pictures stay in the
// build folder (view-pages/) for a look.
#include "light/page_layout.h"
#include "light/page_text.h"
#include "reading/plan_rows.h"
#include "text/encoding.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace mirvel {
namespace {

constexpr int kViewWidth = 434;

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

QString withoutSpace(QString text) {
    text.remove(QRegularExpression("\\s"));
    return text;
}

// The elements of a tag, in document order.
void collect(const litehtml::element::ptr& element, const char* tag,
             std::vector<litehtml::element::ptr>& found) {
    if (const char* name = element->get_tagName(); name && std::string_view(name) == tag)
        found.push_back(element);
    for (std::size_t i = 0; i < element->get_children_count(); ++i)
        collect(element->get_child(int(i)), tag, found);
}

// The colour a cell's background is declared with, its own or its row's.
std::optional<QColor> declaredBackground(const litehtml::element::ptr& cell,
                                         litehtml::document_container* container) {
    for (auto element = cell; element; element = element->parent()) {
        const std::string_view tag = element->get_tagName() ? element->get_tagName() : "";
        if (const char* value = element->get_style_property("background-color", false, nullptr)) {
            const litehtml::web_color c = litehtml::web_color::from_string(value, container);
            if (c.alpha == 255)
                return QColor(c.red, c.green, c.blue);
        }
        if (tag == "tr" || tag == "table")
            break;
    }
    return std::nullopt;
}

std::string mostCommonColour(const QImage& picture, const QRect& area) {
    std::map<QRgb, int> count;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++count[picture.pixel(x, y)];
    if (count.empty())
        return "nothing";
    const auto most =
        std::max_element(count.begin(), count.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return QColor(most->first).name().toStdString();
}

class PageFidelity : public testing::TestWithParam<std::string> {};

TEST_P(PageFidelity, LaysThePageOutLikeABrowser) {
    const std::filesystem::path path =
        std::filesystem::path(MIRVEL_TEST_DATA) / "pages" / (GetParam() + ".html");
    const std::string bytes = fileBytes(path);
    ASSERT_FALSE(bytes.empty()) << path;
    PageSource source;
    source.utf8 = asUtf8(bytes);
    // High enough for no scroll bar: the page's own width is what counts.
    const auto layout = layOutPage(source, kViewWidth, 1 << 20, 0);

    EXPECT_LE(layout->size.width(), kViewWidth) << "the page overflows the view";

    QImage picture(layout->size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        layout->container->paint(*layout->document, painter, picture.rect());
    }
    QDir().mkpath(MIRVEL_TEST_OUTPUT);
    picture.save(QString(MIRVEL_TEST_OUTPUT) + "/" + QString::fromStdString(GetParam()) + ".png");

    // Every cell's text, as the plan's reader finds it, is laid out on the
    // page: placed, not just parsed.
    std::vector<litehtml::element::ptr> headers, cells;
    collect(layout->document->root(), "th", headers);
    collect(layout->document->root(), "td", cells);
    QStringList shown;
    for (const auto* list : {&headers, &cells})
        for (const auto& cell : *list) {
            const PageText text = PageText::of(cell);
            for (const auto& word : text.words)
                EXPECT_FALSE(word.box.isEmpty()) << word.text.toStdString();
            shown << withoutSpace(text.all());
        }
    // The class a heading above the table names is on the page, beside it.
    const QString page = withoutSpace(PageText::of(layout->document->root()).all());
    const PlanRows rows = readPlanRows(bytes);
    ASSERT_FALSE(rows.rows.empty());
    auto laidOut = [&](const std::string& text, bool besideTheTable) {
        const QString words = withoutSpace(QString::fromStdString(text));
        return shown.contains(words) || (besideTheTable && page.contains(words));
    };
    for (const std::string& column : rows.columns)
        EXPECT_TRUE(laidOut(column, column == "Klasse")) << column;
    for (const PlanRow& row : rows.rows)
        for (const PlanCell& cell : row.cells) {
            if (!cell.empty()) {
                EXPECT_TRUE(laidOut(cell.text, cell.text == row.schoolClass)) << cell.text;
            }
        }

    for (const auto& header : headers) {
        const std::string weight = header->get_style_property("font-weight", true, "normal");
        EXPECT_TRUE(weight == "bold" || weight == "bolder" || std::atoi(weight.c_str()) >= 600)
            << "a header cell in " << weight;
    }
    cells.insert(cells.end(), headers.begin(), headers.end());
    int coloured = 0;
    for (const auto& cell : cells) {
        const auto colour = declaredBackground(cell, layout->container.get());
        if (!colour)
            continue;
        ++coloured;
        // Text covers less of a cell than its background does.
        const litehtml::position box = cell->get_placement();
        EXPECT_EQ(mostCommonColour(picture, QRect(box.x, box.y, box.width, box.height)),
                  colour->name().toStdString())
            << "cell at " << box.x << "," << box.y;
    }
    // The pages with coloured cells are the ones that say so.
    if (bytes.find("bgcolor") != std::string::npos ||
        bytes.find("background") != std::string::npos) {
        EXPECT_GT(coloured, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageFidelity,
                         testing::Values("sample-plan", "coloured-header", "style-classes", "spans",
                                         "windows-1252", "long-table", "font-tags",
                                         "nested-tables"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace mirvel
