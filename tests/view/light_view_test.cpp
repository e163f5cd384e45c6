// What the light view does beyond the contract every view keeps: selection
// and copying, the cursor over links, images, and big plans laid out off
// the window's thread.
#include "platform/light_view.h"
#include "view/recording_server.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

constexpr int kWaitMs = 60000;

bool shown(LightView& view) {
    return QTest::qWaitFor(
        [&] { return view.readyState() == BrowserView::Complete && !view.busy(); }, kWaitMs);
}

bool load(LightView& view, const std::string& html) {
    view.loadFromMemory(html);
    return shown(view);
}

QPoint centreOf(LightView& view, const std::string& id) {
    const auto element = view.layout()->document->root()->select_one("#" + id);
    if (!element) {
        ADD_FAILURE() << "no element " << id;
        return {};
    }
    // An inline element has no box of its own; its first word has.
    const PageText text = PageText::of(element);
    if (!text.words.empty())
        return text.words.front().box.center();
    const litehtml::position box = element->get_placement();
    return QPoint(box.x + box.width / 2, box.y + box.height / 2);
}

const char* kPlan = R"(<table border="1">
  <tr><th>Datum</th><th>Std.</th><th>Fach</th></tr>
  <tr><td>Mo, 14.12.</td><td>2</td><td id="fach">Mathematik</td></tr>
  <tr><td>Di, 15.12.</td><td id="std">5</td><td>Englisch</td></tr>
</table><p><a id="link" href="http://127.0.0.1:9/x">Hilfe</a> <span id="plain">Stand</span></p>)";

TEST(LightView, SelectAllCopiesThePlanRowByRow) {
    LightView view;
    view.resize(434, 400);
    view.show();
    ASSERT_TRUE(load(view, kPlan));
    view.selectAll();
    view.copySelection();
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    EXPECT_EQ(lines, (QStringList{"Datum\tStd.\tFach", "Mo, 14.12.\t2\tMathematik",
                                  "Di, 15.12.\t5\tEnglisch", "Hilfe Stand"}));
}

TEST(LightView, ADragSelectsFromWhereItStartsToWhereItEnds) {
    LightView view;
    view.resize(434, 400);
    view.show();
    ASSERT_TRUE(load(view, kPlan));
    QWidget* canvas = view.focusProxy();
    const QPoint from = centreOf(view, "fach"), to = centreOf(view, "std");
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, from + QPoint(10, 0));
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    EXPECT_EQ(view.selectedText(), "Mathematik\nDi, 15.12.\t5");
    // A click elsewhere ends the selection.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(view, "plain"));
    EXPECT_EQ(view.selectedText(), "");
}

TEST(LightView, ThePointerIsAPointingHandOverLinksOnly) {
    LightView view;
    view.resize(434, 400);
    view.show();
    ASSERT_TRUE(load(view, kPlan));
    QWidget* canvas = view.focusProxy();
    QTest::mouseMove(canvas, centreOf(view, "link"));
    EXPECT_EQ(canvas->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(canvas, centreOf(view, "plain"));
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
}

TEST(LightView, ARightClickAnywhereAsksForTheMenu) {
    LightView view;
    view.resize(434, 400);
    view.show();
    ASSERT_TRUE(load(view, "<p>Plan</p>"));
    QSignalSpy wanted(&view, &BrowserView::contextMenuWanted);
    // Below the page's text, where only the view is.
    QTest::mouseClick(view.focusProxy(), Qt::RightButton, {}, QPoint(200, 300));
    ASSERT_TRUE(wanted.count() == 1 || wanted.wait(kWaitMs));
    EXPECT_EQ(wanted[0][0].toPoint(), view.focusProxy()->mapToGlobal(QPoint(200, 300)));
}

TEST(LightView, ImagesComeByTheirAbsoluteAddressWithinTheLimit) {
    test::LoopbackServer images;
    images.server.Get("/red.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(test::redPixelPng(), "image/png");
    });
    images.server.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
        // Over the limit of an image: never shown, however it ends.
        std::string body = test::redPixelPng();
        body.resize(5u << 20, '\0');
        res.set_content(body, "image/png");
    });
    images.start();
    LightView view;
    view.resize(434, 400);
    view.show();
    ASSERT_TRUE(load(view, "<p><img id='red' src='" + images.url("/red.png") +
                               "' style='width: 20px; height: 20px'> <img id='huge' src='" +
                               images.url("/huge.png") +
                               "' style='width: 20px; height: 20px'></p>"));
    const QPoint red = centreOf(view, "red"), huge = centreOf(view, "huge");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view.grab().toImage().pixelColor(red) == QColor(Qt::red); }, kWaitMs));
    EXPECT_NE(view.grab().toImage().pixelColor(huge), QColor(Qt::red));
}

// Too heavy for the layout's memory, or nested too deep for the parser: a
// notice in its place, the page's bytes kept as they came for saving.
TEST(LightView, APageTheLayoutCannotTakeIsToldNotLaidOut) {
    struct Case {
        const char* name;
        const char* piece;
        int times;
        const char* size;
    } cases[] = {
        {"words", "x ", 1000000, "(2 MB)"},
        {"nesting", "<div>", 200000, "(1 MB)"},
    };
    for (const Case& c : cases) {
        LightView view;
        view.resize(434, 400);
        view.show();
        std::string page;
        for (int i = 0; i < c.times; ++i)
            page += c.piece;
        ASSERT_TRUE(load(view, page)) << c.name;
        view.selectAll();
        EXPECT_EQ(view.selectedText(),
                  QString("Die Seite ist zu groß oder zu tief verschachtelt, um sie hier zu zeigen "
                          "%1.\nMit „Speichern unter...“ wird sie vollständig gespeichert.")
                      .arg(c.size))
            << c.name;
        EXPECT_EQ(view.memoryDocument().size(), qsizetype(page.size())) << c.name;
    }
}

// A big plan: the window goes on serving its events while the plan is laid
// out, and shows the plan before until then. (The 4 MB plan of 40,000 rows
// is the view benchmark's; 10,000 rows take seconds enough.)
TEST(LightView, ABigPlanIsLaidOutWhileTheWindowRuns) {
    LightView view;
    view.resize(434, 400);
    view.show();
    ASSERT_TRUE(load(view, "<p>Der Plan davor</p>"));
    const PageLayout* before = view.layout();
    std::string plan = "<table border=1>";
    for (int row = 0; row < 10000; ++row)
        plan += "<tr><td>Mo, 14.12.</td><td>" + std::to_string(row % 10) +
                "</td><td>Mathematik</td><td>Huber</td><td>Wimmer</td><td>E12</td>"
                "<td>Schularbeit wird verschoben</td></tr>";
    plan += "</table>";
    ASSERT_GT(plan.size(), 1u << 20);
    view.loadFromMemory(plan);
    EXPECT_EQ(view.readyState(), BrowserView::Loading);
    bool served = false;
    QTimer::singleShot(0, &view, [&] { served = view.busy() && view.layout() == before; });
    ASSERT_TRUE(shown(view));
    EXPECT_TRUE(served) << "the window waited for the layout";
    EXPECT_GT(view.layout()->size.height(), 10000 * 10);
}

} // namespace
} // namespace mirvel
