/*
 * Implements the view probe on the browser engine, so that tests can read a page's text and click
 * its elements. Both go through inspect(), which runs a script in the page and turns the
 * asynchronous answer into a plain return value. The views passed in must be EngineView objects,
 * since they are cast without a check.
 */
#include "engine/engine_view.h"
#include "view/view_probe.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace mirvel::test {

namespace {

// Runs a script in the program's own world, which works with the page's
// scripts off, as a test's eyes.
QVariant inspect(EngineView& view, const QString& script) {
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    // Waiting this way keeps events running, which the callback needs to arrive. On a timeout the
    // test fails and the caller gets an invalid QVariant, which reads as an empty string or list.
    if (!QTest::qWaitFor([&] { return done; }, 60000))
        ADD_FAILURE() << "no answer from the page";
    return result;
}

} // namespace

std::unique_ptr<PlanView> ViewProbe::make() {
    auto view = std::make_unique<EngineView>();
    view->resize(434, 400);
    view->show();
    return view;
}

bool ViewProbe::waitUntilShown(PlanView& view, int waitMs) {
    return QTest::qWaitFor([&] { return view.state() == PlanView::State::Complete; }, waitMs);
}

QString ViewProbe::bodyText(PlanView& view) {
    return inspect(static_cast<EngineView&>(view), "document.body ? document.body.innerText : ''")
        .toString();
}

void ViewProbe::click(PlanView& view, const QString& elementId) {
    auto& engine = static_cast<EngineView&>(view);
    const QVariantList at =
        inspect(engine, "(r => [r.x + r.width / 2, r.y + r.height / 2])(document.getElementById('" +
                            elementId + "').getBoundingClientRect())")
            .toList();
    // An unknown id makes the script throw, so no coordinates come back and the test ends here
    // instead of indexing an empty list.
    ASSERT_EQ(at.size(), 2);
    QWidget* web = engine.webView();
    // The engine takes input through the focus proxy, a child widget; a click sent to the outer
    // view would miss the page.
    QWidget* target = web->focusProxy() ? web->focusProxy() : web;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(at[0].toInt(), at[1].toInt()));
}

} // namespace mirvel::test
