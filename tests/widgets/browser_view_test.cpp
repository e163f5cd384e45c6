/*
 * Puts a BrowserView through real page loads and reads the outcome back with JavaScript run inside
 * its page. Each test makes its own view; load() hands it bytes and waits for the page's
 * loadFinished, and evaluate() then questions the document or acts on it. The page works
 * asynchronously, so a spy is set up before the step it watches. The view's NavigateComplete2 is a
 * separate signal from loadFinished: a load from memory must not raise it.
 */
#include "platform/browser_view.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

// runJavaScript returns at once and delivers its result through the callback, so the event loop is
// turned in steps of 10 ms, at most 500 times or about five seconds. Without an answer the result
// stays an invalid QVariant, which reads as 0 or an empty string.
QVariant evaluate(BrowserView& view, const QString& script) {
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    for (int i = 0; i < 500 && !done; ++i)
        QTest::qWait(10);
    return result;
}

bool load(BrowserView& view, const QByteArray& html) {
    QSignalSpy finished(view.page(), &QWebEnginePage::loadFinished);
    view.LoadFromMemory({html.constData(), std::size_t(html.size())});
    // If the signal does not come in time, the left side is false and last() is not called on an
    // empty list. Otherwise its argument tells whether the load succeeded.
    return finished.wait(10000) && finished.last()[0].toBool();
}

TEST(BrowserView, BlankPageMakesTheViewReadyAndRaisesNavigateComplete) {
    BrowserView view;
    EXPECT_EQ(view.ReadyState(), BrowserView::Uninitialized);
    QSignalSpy complete(&view, &BrowserView::NavigateComplete2);
    view.Navigate(QUrl("about:blank"));
    EXPECT_EQ(view.ReadyState(), BrowserView::Loading);
    ASSERT_TRUE(complete.wait(10000));
    EXPECT_EQ(view.ReadyState(), BrowserView::Complete);
    EXPECT_EQ(complete[0][0].toUrl(), QUrl("about:blank"));
}

TEST(BrowserView, DocumentsLargerThanTwoMegabytesLoadFromMemoryWithoutNavigateComplete) {
    BrowserView view;
    QSignalSpy complete(&view, &BrowserView::NavigateComplete2);
    // QWebEnginePage::setHtml cannot show content beyond two megabytes, so a document of this size
    // needs another way in.
    QByteArray html =
        "<html><body><p id='a'>" + QByteArray(3 * 1024 * 1024, 'x') + "</p></body></html>";
    ASSERT_TRUE(load(view, html));
    // Counted inside the page, so only a number has to come back and not three million characters.
    EXPECT_EQ(evaluate(view, "document.getElementById('a').textContent.length").toInt(),
              3 * 1024 * 1024);
    EXPECT_EQ(complete.count(), 0);
}

TEST(BrowserView, UmlautsShowInEitherEncoding) {
    BrowserView view;
    ASSERT_TRUE(load(view, "<p>Laborübung</p>"));
    EXPECT_EQ(evaluate(view, "document.body.textContent").toString(), QString("Laborübung"));
    ASSERT_TRUE(load(view, "<p>Labor\xfc"
                           "bung</p>"));
    EXPECT_EQ(evaluate(view, "document.body.textContent").toString(), QString("Laborübung"));
}

TEST(BrowserView, NewWindowsAreRefused) {
    BrowserView view;
    QSignalSpy asked(&view, &BrowserView::NewWindow2);
    ASSERT_TRUE(load(view, "<a id='l' href='about:blank' target='_blank'>x</a>"));
    // Tries both ways to a new window, by script and by a link. The closing 1 gives the script a
    // plain value to return.
    evaluate(view, "window.open('about:blank'); document.getElementById('l').click(); 1");
    QTest::qWait(300);
    EXPECT_GE(asked.count(), 1);
    // The scheme is still that of the document loaded from memory, so neither attempt took its
    // place.
    EXPECT_EQ(view.page()->url().scheme(), "mirvel-document");
}

TEST(BrowserView, FollowedLinkIsANavigationOfItsOwn) {
    BrowserView view;
    ASSERT_TRUE(load(view, "<a id='l' href='about:blank#weiter'>x</a>"));
    QSignalSpy complete(&view, &BrowserView::NavigateComplete2);
    evaluate(view, "document.getElementById('l').click(); 1");
    ASSERT_TRUE(complete.wait(10000));
    EXPECT_EQ(view.ReadyState(), BrowserView::Complete);
}

} // namespace
} // namespace mirvel
