// What the light view does beyond the contract every view keeps: selection
// and copying, the cursor over links, images, and big plans laid out off
// the window's thread.
#include "light/light_view.h"
#include "light/page_layout.h"
#include "light/page_text.h"
#include "page/page_weight.h"
#include "reading/table_bounds.h"
#include "support/raw_server.h"
#include "view/recording_server.h"
#include "view/view_probe.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

constexpr int kWaitMs = 60000;

bool shown(LightView& view) {
    return QTest::qWaitFor(
        [&] { return view.state() == PlanView::State::Complete && !view.busy(); }, kWaitMs);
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

TEST(LightView, TheKeysScrollThePlanThatTabReaches) {
    QWidget window;
    auto* before = new QPushButton("Schließen", &window);
    auto* view = new LightView(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(view);
    window.resize(434, 300);
    window.show();
    std::string rows;
    for (int i = 0; i < 200; ++i)
        rows += "<tr><td>Mo</td><td>" + std::to_string(i) + "</td><td>Mathematik</td></tr>";
    ASSERT_TRUE(load(*view, "<table>" + rows + "</table>"));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && view->isAncestorOf(focus)) << "Tab reaches the plan";
    QScrollBar* bar = view->findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QTest::keyClick(focus, Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0);
    const int paged = bar->value();
    QTest::keyClick(focus, Qt::Key_Down);
    EXPECT_GT(bar->value(), paged);
    QTest::keyClick(focus, Qt::Key_PageUp);
    EXPECT_LT(bar->value(), paged);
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

// The pointer finds links through the layout's own list of them, wherever
// they lie in a long plan: in a cell, spread over two lines, or nowhere.
TEST(LightView, ThePointerFindsLinksAnywhereInALongPlan) {
    LightView view;
    view.resize(434, 400);
    view.show();
    std::string rows;
    for (int i = 0; i < 2000; ++i)
        rows += "<tr><td>Mo</td><td>" + std::to_string(i) + "</td><td>" +
                (i == 1500 ? std::string("<a id=far href=#x target=_blank>Supplierung</a>")
                           : std::string("Mathematik")) +
                "</td></tr>";
    ASSERT_TRUE(load(view, "<table>" + rows +
                               "</table><p style='width:60px'><a id=wrapped "
                               "href=#y target=_blank>eins zwei drei</a></p>"));
    QWidget* canvas = view.focusProxy();
    QSignalSpy refused(&view, &PlanView::newWindowRefused);
    for (const char* id : {"far", "wrapped"}) {
        const auto element = view.layout()->document->root()->select_one(std::string("#") + id);
        ASSERT_TRUE(element);
        const PageText text = PageText::of(element);
        ASSERT_FALSE(text.words.empty());
        // The last word: on the next line where the link wraps.
        const QPoint at = text.words.back().box.center();
        view.findChild<QScrollArea*>()->ensureVisible(at.x(), at.y(), 0, 100);
        QTest::mouseMove(canvas, at);
        EXPECT_EQ(canvas->cursor().shape(), Qt::PointingHandCursor) << id;
        QTest::mouseMove(canvas, at + QPoint(0, 60));
        EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor) << id;
        const int before = refused.count();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        EXPECT_TRUE(refused.wait(5000) || refused.count() > before) << id << " is followed";
    }
}

TEST(LightView, ARightClickAnywhereAsksForTheMenu) {
    LightView view;
    view.resize(434, 400);
    view.show();
    ASSERT_TRUE(load(view, "<p>Plan</p>"));
    QSignalSpy wanted(&view, &PlanView::contextMenuWanted);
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
    view.setLocalImagesAllowed(true);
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

std::size_t countOf(const std::vector<std::string>& paths, const std::string& path) {
    return std::size_t(std::count(paths.begin(), paths.end(), path));
}

// Images from this machine or the local network only when the plan came from
// there; an image that failed is asked for again only once the plan changed.
// The view fetches a page's images in the order of their addresses, one
// page after the other, so an image reached comes after everything asked
// before it.
TEST(LightView, ImagesWithinReason) {
    test::RecordingServer home;
    LightView view;
    view.resize(434, 400);
    view.show();
    const auto page = [&](const std::string& images) {
        return home.withHome("<p>Plan " + images + "</p>").toStdString();
    };
    const std::string first = page("<img src='HOME/red.png'><img src='HOME/broken.gif'>");
    ASSERT_TRUE(load(view, first));
    view.setLocalImagesAllowed(true);
    ASSERT_TRUE(load(view, first)) << "the same plan, now from a local service";
    ASSERT_TRUE(QTest::qWaitFor([&] { return home.reached("/red.png"); }, kWaitMs));
    EXPECT_EQ(countOf(home.paths(), "/red.png"), 1u) << "not while the plan was not local";
    const std::string broken = page("<img src='HOME/broken.gif'>");
    ASSERT_TRUE(load(view, broken));
    ASSERT_TRUE(QTest::qWaitFor([&] { return home.reached("/broken.gif"); }, kWaitMs));
    ASSERT_TRUE(load(view, broken)) << "the same plan again";
    ASSERT_TRUE(load(view, page("<img src='HOME/broken.gif'><img src='HOME/red.png'>"
                                "<img src='HOME/zz-last.png'>")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return home.reached("/zz-last.png"); }, kWaitMs));
    // An image that came is kept; one that failed is asked for again only
    // with a changed plan.
    EXPECT_EQ(countOf(home.paths(), "/broken.gif"), 3u)
        << "once, and once more for each changed plan";
}

// Going, the view calls off its fetches: a server that trickles its images
// is given up at once, not at the images' time limits.
TEST(LightView, GoingEndsEveryFetchAtOnce) {
    std::atomic<int> sent = 0;
    std::atomic<bool> asked = false;
    test::RawServer trickling([&](int fd) {
        test::RawServer::readRequest(fd);
        asked = true;
        test::RawServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                                  "Content-Length: 1000\r\n\r\n");
        for (int i = 0; i < 60 && ::send(fd, "x", 1, MSG_NOSIGNAL) == 1; ++i) {
            ++sent;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    {
        LightView view;
        view.setLocalImagesAllowed(true);
        view.resize(434, 400);
        view.show();
        std::string images;
        for (char c = 'a'; c <= 'e'; ++c)
            images += "<img src='" + trickling.url(std::string("/") + c + ".png") + "'>";
        ASSERT_TRUE(load(view, "<p>" + images + "</p>"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked.load(); }, kWaitMs));
    }
    EXPECT_LT(sent.load(), 20) << "the view waited for the server";
}

// A link the user clicks does not wait behind the images of the plans
// before: it is shown while a silent image server still holds its fetch.
TEST(LightView, ALinkIsFetchedAheadOfThePagesImages) {
    std::atomic<bool> givenUp = false;
    test::RawServer silent([&](int fd) {
        test::RawServer::readRequest(fd);
        char c;
        ::recv(fd, &c, 1, 0); // until the client gives up
        givenUp = true;
    });
    test::RecordingServer home;
    LightView view;
    view.setLocalImagesAllowed(true);
    view.resize(434, 400);
    view.show();
    for (const char* image : {"/a.png", "/b.png"})
        ASSERT_TRUE(load(view, "<p><img src='" + silent.url(image) + "'> <a id='l' href='" +
                                   home.url("/next") + "'>Weiter</a></p>"));
    QSignalSpy completed(&view, &PlanView::navigationCompleted);
    test::ViewProbe::click(view, "l");
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 1; }, kWaitMs));
    EXPECT_FALSE(givenUp.load()) << "the link waited for an image";
}

// Spans of every markup form reach the layout bounded: an entity, a slash
// for a blank, a ">" inside another attribute's quotes. Unbounded, each of
// these asks for 400 million grid cells.
TEST(LightView, TableSpansAreBoundedWhateverTheMarkupsForm) {
    for (const char* cell : {"<td colspan=\"&#52;00000000\">x</td>", "<td/colspan=400000000>x</td>",
                             "<td title=\">\" colspan=400000000>x</td>",
                             "<td rowspan=&#x34;00000000 colspan=400000000>x</td>"}) {
        LightView view;
        view.resize(434, 400);
        view.show();
        ASSERT_TRUE(load(view, std::string("<table><tr>") + cell + "<td>y</td></tr></table>"))
            << cell;
        const auto td = view.layout()->document->root()->select_one("td");
        ASSERT_TRUE(td) << cell;
        EXPECT_STREQ(td->get_attr("colspan"), "1000") << cell;
        view.selectAll();
        EXPECT_EQ(view.selectedText(), "x\ty") << cell;
    }
}

// A few kilobytes of cells spanning a thousand columns over thousands of
// rows would make billions of grid cells: the table is cut where the
// budget ends, the page says so, and the grid counts in the page's weight.
TEST(LightView, ATableSpanningPastTheBudgetIsCutAndTold) {
    std::string page = "<p>Vertretungen</p><table><tr>";
    for (int i = 0; i < 40; ++i)
        page += "<td colspan=1000>x</td>";
    page += "</tr>";
    for (int i = 0; i < 2500; ++i)
        page += "<tr><td>" + std::to_string(i) + "</td></tr>";
    page += "</table><p>Stand 07:12</p>";
    LightView view;
    view.resize(434, 400);
    view.show();
    ASSERT_TRUE(load(view, page));
    EXPECT_LE(view.layout()->weight, kMaxPageWeight);
    EXPECT_GT(view.layout()->weight, 400000 / kGridCellsPerWeight) << "the grid counts";
    view.selectAll();
    const QString text = view.selectedText();
    EXPECT_TRUE(text.contains("Tabelle gekürzt")) << text.right(200).toStdString();
    EXPECT_TRUE(text.contains("Stand 07:12"));
    EXPECT_FALSE(text.contains("\n2499"));
}

// Laid out again (the view was resized), a heavy page's layout goes before
// the next is made, so that two never take the memory at once, and what was
// visible stays on the screen as a picture; a light page's stays until the
// next is ready.
TEST(LightView, ALayoutAgainNeverHoldsTwoHeavyLayouts) {
    struct Case {
        const char* name;
        int words;
        bool keptMeanwhile;
    } cases[] = {{"light", 1000, true}, {"heavy", 470000, false}};
    for (const Case& c : cases) {
        LightView view;
        view.resize(434, 400);
        view.show();
        std::string page;
        for (int i = 0; i < c.words; ++i)
            page += "x ";
        ASSERT_TRUE(load(view, page)) << c.name;
        view.resize(420, 400);
        ASSERT_TRUE(view.busy()) << c.name;
        EXPECT_EQ(view.layout() != nullptr, c.keptMeanwhile) << c.name;
        const QImage meanwhile = view.grab().toImage();
        int inked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < meanwhile.width(); ++x)
                inked += meanwhile.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_GT(inked, 0) << c.name << ": the page stays on the screen meanwhile";
        ASSERT_TRUE(shown(view)) << c.name;
        EXPECT_LE(view.layout()->width, 420) << c.name;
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
    EXPECT_EQ(view.state(), PlanView::State::Loading);
    bool served = false;
    QTimer::singleShot(0, &view, [&] { served = view.busy() && view.layout() == before; });
    ASSERT_TRUE(shown(view));
    EXPECT_TRUE(served) << "the window waited for the layout";
    EXPECT_GT(view.layout()->size.height(), 10000 * 10);
}

// While the window is down a page is not laid out, and the page shown
// before goes: the navigation waits for the window, and completes once it
// is up, at the view's width then. A window put away keeps its page.
TEST(LightView, APageWaitsForTheWindowToComeUp) {
    QWidget window;
    auto* view = new LightView(&window);
    window.resize(434, 400);
    view->resize(434, 400);
    window.show();
    ASSERT_TRUE(load(*view, kPlan));
    window.hide();
    EXPECT_NE(view->layout(), nullptr) << "put away, the page stays laid out";
    EXPECT_FALSE(view->waitsToBeSeen());

    view->loadFromMemory(std::string("<p id=\"neu\">Der neue Plan</p>"));
    EXPECT_EQ(view->layout(), nullptr) << "the page before goes";
    EXPECT_TRUE(view->waitsToBeSeen());
    view->resize(300, 400);
    QTest::qWait(0);
    EXPECT_EQ(view->state(), PlanView::State::Loading);
    EXPECT_FALSE(view->busy()) << "nothing is laid out for a window that is down";

    window.show();
    ASSERT_TRUE(shown(*view));
    EXPECT_FALSE(view->waitsToBeSeen());
    ASSERT_NE(view->layout(), nullptr);
    EXPECT_TRUE(view->layout()->document->root()->select_one("#neu"));
    EXPECT_EQ(view->layout()->size.width(), 300);
}

// A screen reader finds the plan as a document named "Supplierplan" whose
// text is the plan's, a line for each table row.
TEST(LightView, AScreenReaderReadsThePlanRowByRow) {
    LightView view;
    view.resize(434, 400);
    view.show();
    ASSERT_TRUE(load(view, kPlan));
    QAccessibleInterface* plan = nullptr;
    for (QWidget* child : view.findChildren<QWidget*>())
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(child);
            a && a->role() == QAccessible::Document)
            plan = a;
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->text(QAccessible::Name), "Supplierplan");
    const QString text = plan->text(QAccessible::Description);
    EXPECT_TRUE(text.contains("Mo, 14.12.\t2\tMathematik\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Hilfe")) << text.toStdString();
}

QAccessibleInterface* accessiblePlan(LightView& view) {
    for (QWidget* child : view.findChildren<QWidget*>())
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(child);
            a && a->role() == QAccessible::Document)
            return a;
    return nullptr;
}

// The plan's parts as a screen reader walks them: the day's heading as
// text, the tables with their rows, column headers and cells, spans in
// their places, and the marks a sighted reader sees in the cell's
// description.
TEST(LightView, AScreenReaderFindsThePlanAsATable) {
    LightView view;
    view.resize(434, 400);
    view.show();
    ASSERT_TRUE(load(view, R"(<html><body><div class="mon_title">18.12.2026 Freitag</div>
<table class="info"><tr class="info"><th class="info" colspan="2">Nachrichten zum Tag</th></tr>
<tr class="info"><td class="info" colspan="2">Abwesende Lehrer: Mül</td></tr></table>
<table class="mon_list">
<tr class="list"><th class="list">Klasse(n)</th><th class="list">Stunde</th><th class="list">Vertreter</th><th class="list">Fach</th><th class="list">Raum</th></tr>
<tr class="list odd" data-mirvel-new><td>7b</td><td>3</td><td><s>Mül</s> Sch</td><td>Mathematik</td><td>104</td></tr>
<tr class="list even"><td colspan="5">Klassenfahrt 9a</td></tr>
<tr class="list odd"><td rowspan="2">5a</td><td>1</td><td>Bec</td><td>Deutsch</td><td>201</td></tr>
<tr class="list even"><td>2</td><td>Bec</td><td>Deutsch</td><td>201</td></tr>
</table><p>Ende des Plans</p></body></html>)"));
    QAccessibleInterface* plan = accessiblePlan(view);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->childCount(), 4);
    EXPECT_EQ(plan->child(0)->role(), QAccessible::Paragraph);
    EXPECT_EQ(plan->child(0)->text(QAccessible::Name), "18.12.2026 Freitag");
    EXPECT_EQ(plan->child(3)->text(QAccessible::Name), "Ende des Plans");
    EXPECT_EQ(plan->indexOfChild(plan->child(2)), 2);

    QAccessibleInterface* messages = plan->child(1);
    ASSERT_EQ(messages->role(), QAccessible::Table);
    EXPECT_EQ(messages->tableInterface()->rowCount(), 2);
    EXPECT_EQ(messages->tableInterface()->cellAt(1, 1)->text(QAccessible::Name),
              "Abwesende Lehrer: Mül");

    QAccessibleInterface* list = plan->child(2);
    ASSERT_EQ(list->role(), QAccessible::Table);
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), 5);
    EXPECT_EQ(table->columnCount(), 5);
    EXPECT_EQ(table->columnDescription(3), "Fach");
    EXPECT_EQ(list->childCount(), 5 + 5 + 1 + 5 + 4);
    QAccessibleInterface* header = table->cellAt(0, 2);
    EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(header->text(QAccessible::Name), "Vertreter");

    QAccessibleInterface* teacher = table->cellAt(1, 2);
    EXPECT_EQ(teacher->role(), QAccessible::Cell);
    EXPECT_EQ(teacher->text(QAccessible::Name), "Mül Sch");
    EXPECT_EQ(teacher->text(QAccessible::Description), "neu; gestrichen: Mül");
    QAccessibleTableCellInterface* cell = teacher->tableCellInterface();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->rowIndex(), 1);
    EXPECT_EQ(cell->columnIndex(), 2);
    ASSERT_EQ(cell->columnHeaderCells().size(), 1);
    EXPECT_EQ(cell->columnHeaderCells()[0], header);
    EXPECT_EQ(cell->table(), list);
    EXPECT_EQ(teacher->parent(), list);
    EXPECT_EQ(list->child(list->indexOfChild(teacher)), teacher);
    EXPECT_EQ(plan->indexOfChild(teacher), -1) << "a cell is the table's child, not the page's";
    EXPECT_EQ(list->indexOfChild(plan->child(0)), -1);
    EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Description), "neu");
    EXPECT_EQ(table->cellAt(2, 0)->text(QAccessible::Description), "");

    QAccessibleInterface* trip = table->cellAt(2, 4);
    EXPECT_EQ(trip->text(QAccessible::Name), "Klassenfahrt 9a");
    EXPECT_EQ(trip->tableCellInterface()->columnExtent(), 5);
    EXPECT_EQ(table->cellAt(4, 0)->text(QAccessible::Name), "5a");
    EXPECT_EQ(table->cellAt(4, 1)->text(QAccessible::Name), "2");
    EXPECT_EQ(table->cellAt(4, 1)->tableCellInterface()->columnIndex(), 1);
    EXPECT_EQ(table->cellAt(5, 0), nullptr);
    // On the screen where the plan shows it.
    const QRect box = teacher->rect();
    EXPECT_TRUE(plan->rect().contains(box.center())) << box.x() << "," << box.y();
    EXPECT_FALSE(teacher->state().offscreen);
}

// A new plan is read anew; what was read of the old one goes with it.
TEST(LightView, AScreenReaderReadsEachNewPlanAnew) {
    LightView view;
    view.resize(434, 400);
    view.show();
    ASSERT_TRUE(load(view, "<table><tr><th>Fach</th></tr><tr><td>Mathematik</td></tr></table>"));
    QAccessibleInterface* plan = accessiblePlan(view);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->childCount(), 1);
    const QAccessible::Id old =
        QAccessible::uniqueId(plan->child(0)->tableInterface()->cellAt(1, 0));
    ASSERT_TRUE(load(view, "<p>Kein Plan</p><table><tr><td>Deutsch</td><td>Bec</td></tr></table>"));
    ASSERT_EQ(plan->childCount(), 2);
    EXPECT_EQ(QAccessible::accessibleInterface(old), nullptr);
    QAccessibleTableInterface* table = plan->child(1)->tableInterface();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->cellAt(0, 1)->text(QAccessible::Name), "Bec");
    EXPECT_EQ(table->columnDescription(0), "");
    EXPECT_TRUE(table->cellAt(0, 0)->tableCellInterface()->columnHeaderCells().isEmpty());
}

// Only the cells that meet a paint are drawn: painted in strips, a table of
// cells of many heights, spans and colours looks as it does painted whole.
TEST(LightView, APaintInStripsLooksAsThePaintOfTheWhole) {
    std::string plan = "<table border=1 style=\"background: #eef\">";
    for (int row = 0; row < 60; ++row) {
        plan += "<tr>";
        if (row % 7 == 0)
            plan += "<td rowspan=3 style=\"background: #fc8\">Gruppe " + std::to_string(row) +
                    "<br>zweite Zeile<br>dritte</td>";
        else if (row % 7 > 2)
            plan += "<td>" + std::to_string(row) + "</td>";
        plan += "<td>Mathematik</td><td style=\"padding: " + std::to_string(row % 9) +
                "px\"><b>Huber</b> " + std::string(std::size_t(row % 4) * 12, 'x') +
                "</td><td style=\"border-bottom: 3px solid red\">E12</td></tr>";
    }
    plan += "</table><p>Ende</p>";
    const auto layout = layOutPage({plan, plan.size(), "", nullptr}, 434, 400, 0);
    ASSERT_TRUE(layout);
    const QSize size = layout->size;
    ASSERT_GT(size.height(), 1000);
    QImage whole(size, QImage::Format_RGB32);
    whole.fill(Qt::white);
    {
        QPainter painter(&whole);
        layout->container->paint(*layout->document, painter, whole.rect());
    }
    QImage strips(size, QImage::Format_RGB32);
    strips.fill(Qt::white);
    for (int top = 0; top < size.height(); top += 37) {
        QPainter painter(&strips);
        layout->container->paint(*layout->document, painter, QRect(0, top, size.width(), 37));
    }
    EXPECT_EQ(strips, whole);
}

} // namespace
} // namespace mirvel
