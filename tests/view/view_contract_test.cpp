// The contract every plan view keeps, whichever the build has.
#include "view/recording_server.h"
#include "view/view_probe.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

using test::ViewProbe;

// Generous bounds: they only end a test that would otherwise hang; every
// wait returns as soon as its condition holds.
constexpr int kWaitMs = 60000;

// Pointer and length go over together, so the bytes need no terminating zero. The probe's answer
// is passed on, and the tests assert it before they read the page or click in it.
bool load(PlanView& view, const QByteArray& html) {
    view.loadFromMemory({html.constData(), std::size_t(html.size())});
    return ViewProbe::waitUntilShown(view, kWaitMs);
}

// Looks through every recorded signal and not just the last, so a completion of some other address
// before or after the wanted one does no harm. The first argument of the signal is the address.
bool completedWith(const QSignalSpy& spy, const QUrl& url) {
    return std::any_of(spy.begin(), spy.end(),
                       [&](const QList<QVariant>& args) { return args[0].toUrl() == url; });
}

TEST(ViewContract, BlankPageMakesTheViewReadyAndRaisesNavigateComplete) {
    auto view = ViewProbe::make();
    EXPECT_EQ(view->state(), PlanView::State::Empty);
    // A spy records from its construction on, so it has to exist before the navigation starts.
    QSignalSpy complete(view.get(), &PlanView::navigationCompleted);
    view->navigate(QUrl("about:blank"));
    // No event loop has run since navigate(), so the state must change within the call itself and
    // not when the page begins to arrive.
    EXPECT_EQ(view->state(), PlanView::State::Loading);
    ASSERT_TRUE(complete.wait(kWaitMs));
    EXPECT_EQ(view->state(), PlanView::State::Complete);
    EXPECT_EQ(complete[0][0].toUrl(), QUrl("about:blank"));
    // Asking for the blank page again, with the view already on it, has to succeed as well.
    EXPECT_TRUE(view->showBlank(kWaitMs));
}

TEST(ViewContract, DocumentsLargerThanTwoMegabytesLoadFromMemoryWithoutNavigateComplete) {
    auto view = ViewProbe::make();
    QSignalSpy complete(view.get(), &PlanView::navigationCompleted);
    // 3 * 1024 * 1024 is 3145728 characters of text, well past two megabytes even without the tags
    // around it.
    const QByteArray html =
        "<html><body><p id='a'>" + QByteArray(3 * 1024 * 1024, 'x') + "</p></body></html>";
    ASSERT_TRUE(load(*view, html));
    EXPECT_EQ(view->state(), PlanView::State::Complete);
    // Trimmed, so that a line break a view puts around the paragraph does not count; the x's
    // themselves must be complete.
    EXPECT_EQ(ViewProbe::bodyText(*view).trimmed().size(), 3 * 1024 * 1024);
    // The document is kept byte for byte, tags included, not as the view parsed it.
    EXPECT_EQ(view->memoryDocument(), html);
    EXPECT_EQ(complete.count(), 0);
}

TEST(ViewContract, UmlautsShowInEitherEncoding) {
    auto view = ViewProbe::make();
    ASSERT_TRUE(load(*view, "<p>Laborübung 5 €</p>"));
    EXPECT_EQ(ViewProbe::bodyText(*view).trimmed(), QString("Laborübung 5 €"));
    // The same text in Windows-1252, loaded into the same view. A lone 0xfc is not valid UTF-8, so
    // the bytes themselves give the encoding away, and 0x80 is the euro sign there but a control
    // character in ISO 8859-1. The literal is split because the b of "bung" would otherwise be
    // read as a further hex digit of the escape.
    ASSERT_TRUE(load(*view, "<p>Labor\xfc"
                            "bung 5 \x80</p>"));
    EXPECT_EQ(ViewProbe::bodyText(*view).trimmed(), QString("Laborübung 5 €"));
}

TEST(ViewContract, NewWindowsAreRefused) {
    auto view = ViewProbe::make();
    QSignalSpy refused(view.get(), &PlanView::newWindowRefused);
    QSignalSpy complete(view.get(), &PlanView::navigationCompleted);
    // The link leads to about:blank, which the view may navigate to, so it is the new window that
    // is refused here and not the address.
    ASSERT_TRUE(load(*view, "<p><a id='l' href='about:blank' target='_blank'>Neues "
                            "Fenster</a></p><p>Plan</p>"));
    ViewProbe::click(*view, "l");
    ASSERT_TRUE(refused.wait(kWaitMs));
    // Nothing was opened in the view either: the plan is still there.
    EXPECT_TRUE(ViewProbe::bodyText(*view).contains("Plan"));
    EXPECT_EQ(complete.count(), 0);
}

TEST(ViewContract, NavigationGoesOnlyToTheWebTheBlankPageAndTheDocumentScheme) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://plan.example.org/", true},
        {"https://plan.example.org/", true},
        {"about:blank", true},
        {"about:blank#weiter", true},
        {"mirvel-document:/plan/1", true},
        {"file:///etc/passwd", false},
        {"FILE:///etc/passwd", false},
        {"about:config", false},
        {"data:text/html,<p>x</p>", false},
        {"javascript:alert(1)", false},
        {"mailto:lehrer@example.org", false},
        {"view-source:http://x/", false},
        {"ftp://plan.example.org/", false},
        {"chrome://settings", false},
    };
    // The scheme alone does not decide: about:blank passes with or without a fragment, while
    // about:config does not. QUrl lower-cases the scheme, so FILE: and file: are the same case.
    for (const Case& c : cases)
        EXPECT_EQ(PlanView::navigationAllowed(QUrl(c.url)), c.allowed) << c.url;
}

// A hostile plan service on the network path.
class RemotePage : public testing::Test {
protected:
    // Every test gets a fixture of its own, so the record of paths starts empty each time.
    test::RecordingServer home;

    // A navigation of the program's own comes after whatever the page
    // started, so what the page asked for is on record once it is done.
    void navigateAfter(PlanView& view) {
        // Waits for exactly /after, since a navigation the page started could complete first. A
        // failed assertion in here leaves only this helper; the test goes on with the failure
        // noted.
        QSignalSpy complete(&view, &PlanView::navigationCompleted);
        const QUrl after(QString::fromStdString(home.url("/after")));
        view.navigate(after);
        ASSERT_TRUE(QTest::qWaitFor([&] { return completedWith(complete, after); }, kWaitMs));
    }
};

TEST_F(RemotePage, AFollowedLinkIsFetchedAndShownAsANavigationOfItsOwn) {
    auto view = ViewProbe::make();
    ASSERT_TRUE(load(*view, home.withHome("<p><a id='l' href='HOME/next'>Weiter</a></p>")));
    // Made after the load, so it holds only what the click leads to.
    QSignalSpy complete(view.get(), &PlanView::navigationCompleted);
    ViewProbe::click(*view, "l");
    const QUrl next(QString::fromStdString(home.url("/next")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return completedWith(complete, next); }, kWaitMs));
    EXPECT_EQ(view->state(), PlanView::State::Complete);
    // The text gets a wait of its own, so the test does not depend on the page being drawn by the
    // time the navigation is reported complete.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ViewProbe::bodyText(*view).contains("Weiter im Plan"); }, kWaitMs));
    // The bytes loaded from memory are still the plan's.
    EXPECT_TRUE(view->memoryDocument().contains("/next"));
}

TEST_F(RemotePage, ScriptsDoNotRun) {
    auto view = ViewProbe::make();
    // The last three statements of the script would each leave a path with the server: /fetch,
    // /script.png and /moved.
    ASSERT_TRUE(load(*view, home.withHome(R"(<body><p>Plan</p>
        <script>
          document.body.innerHTML = '<p>Gelaufen</p>';
          fetch('HOME/fetch');
          new Image().src = 'HOME/script.png';
          location = 'HOME/moved';
        </script></body>)")));
    navigateAfter(*view);
    // The whole list is compared, so a single extra request fails the test and shows its path.
    EXPECT_EQ(home.paths(), std::vector<std::string>{"/after"});
}

// Only the page's images, by absolute http address, and what the user
// follows: no style sheets, fonts, frames, objects, media or prefetches.
TEST_F(RemotePage, APageAsksForNothingButItsImages) {
    auto view = ViewProbe::make();
    // The plan service is on this machine, so its images may be too.
    view->setLocalImagesAllowed(true);
    // Each element asks for a path of its own, so a failure names the one that got through. The
    // paragraph uses the font family Plan because browsers fetch a declared font only when some
    // text needs it.
    ASSERT_TRUE(load(*view, home.withHome(R"(<html><head>
        <link rel="stylesheet" href="HOME/style.css">
        <link rel="prefetch" href="HOME/prefetch">
        <link rel="icon" href="HOME/icon.ico">
        <style>@import url("HOME/import.css");
          @font-face { font-family: Plan; src: url("HOME/font.woff"); }
          p { font-family: Plan; }</style></head>
        <body><p>Plan</p>
        <iframe src="HOME/frame"></iframe>
        <object data="HOME/object"></object>
        <embed src="HOME/embed">
        <video src="HOME/video"></video>
        <form action="HOME/form"><input name="q" value="x"></form>
        <img src="HOME/picture.png"></body></html>)")));
    // The image has to be on record before the view navigates away, which could cancel its request
    // and would leave the order of the two paths open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return home.reached("/picture.png"); }, kWaitMs));
    navigateAfter(*view);
    // Order and number count too: an image fetched twice would fail here.
    EXPECT_EQ(home.paths(), (std::vector<std::string>{"/picture.png", "/after"}));
}

// Whatever the view refuses first, it never reaches a local file.
TEST_F(RemotePage, NoRefreshFrameOrLinkReachesALocalFile) {
    struct Case {
        const char* name;
        const char* html;
        bool click;
    } cases[] = {
        {"meta refresh",
         R"(<meta http-equiv="refresh" content="0;url=file:///etc/passwd"><p>x</p>)", false},
        {"frame", R"(<iframe src="file:///etc/passwd"></iframe><p>x</p>)", false},
        {"clicked link", R"(<p><a id="l" href="file:///etc/passwd">Plan</a></p>)", true},
        {"link to a script", R"html(<p><a id="l" href="javascript:alert(1)">Plan</a></p>)html",
         true},
    };
    for (const Case& c : cases) {
        auto view = ViewProbe::make();
        // Set up before the load, because a refresh after 0 seconds may fire while the page is
        // still being shown.
        QSignalSpy complete(view.get(), &PlanView::navigationCompleted);
        ASSERT_TRUE(load(*view, c.html)) << c.name;
        if (c.click)
            ViewProbe::click(*view, "l");
        // The password file has an entry for root followed by a colon, so this text on the page
        // would mean the file had been read.
        EXPECT_FALSE(ViewProbe::bodyText(*view).contains("root:")) << c.name;
        navigateAfter(*view);
        // The list is not empty even when everything was refused, as /after is in it. Each
        // completed address is therefore held against the rule instead of the count against zero.
        for (const auto& args : complete)
            EXPECT_TRUE(PlanView::navigationAllowed(args[0].toUrl())) << c.name;
    }
}

} // namespace
} // namespace mirvel
