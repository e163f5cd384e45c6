/*
 * Runs the whole program against a version file holding versionBody and checks when the update
 * notice appears, what its buttons do and what keeps it away. The tests set the server's answers
 * and the stored settings before they construct Program, because the refresh at start already
 * brings the version check. settle() then stands between whatever starts a refresh and the
 * expectations about it. Later checks are set off through the plan window's refresh action or
 * refreshWhole().
 */
#include "alert/desktop_alert.h"
#include "program/fixture.h"
#include "program/program.h"
#include "program/url_sink.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace mirvel {
namespace {

// The update notice as the program shows it, with a real version file. Which
// bodies name a newer release is checked on the update checker alone.
class Update : public test::WindowTest {};

// A null notice and a hidden one both count as not showing, so callers need not know whether a
// notice was ever made.
bool noticeShowing(Program& program) {
    return program.updateNotice() && program.updateNotice()->isVisible();
}

TEST_F(Update, OneNoticeLeftAsItIsAndBackAfterClosing) {
    versionBody = "9";
    Program program(*Application::instance());
    settle(program);
    ASSERT_TRUE(noticeShowing(program));
    // Kept so that the comparisons after later refreshes show the same window being reused rather
    // than a second one made.
    UpdateNotice* first = program.updateNotice();
    EXPECT_EQ(first->windowTitle(), "Mirvel");
    EXPECT_EQ(first->size(), QSize(222, 128));
    EXPECT_EQ(first->message->text(), "Es gibt eine neuere Version von diesem Programm.");
    // Whole, whatever font the desktop puts in place of the designed one.
    EXPECT_LE(first->message->heightForWidth(first->message->width()), first->message->height());
    EXPECT_LE(first->message->geometry().right(), first->rect().right());

    program.planWindow().items().refresh->trigger();
    settle(program);
    EXPECT_EQ(program.updateNotice(), first);

    // Compared with its own earlier value, not with false: the Application instance is shared by
    // the tests of this process.
    const bool endedBefore = Application::instance()->isTerminated();
    first->close();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(Application::instance()->isTerminated(), endedBefore) << "closing ends nothing";
    // Closing the window lasts only until the next refresh, unlike a click on dismissButton, which
    // keeps the notice hidden for good.
    program.planWindow().items().refresh->trigger();
    settle(program);
    EXPECT_EQ(program.updateNotice(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(Update, SwitchedOffShowsNothing) {
    versionBody = "9";
    // The server still offers 9, so only Update=0 can keep the notice away.
    store("[prefs]\nopens=0\nUpdate=0\n");
    Program program(*Application::instance());
    settle(program);
    EXPECT_FALSE(noticeShowing(program));
}

TEST_F(Update, ButtonsOpenTheDownloadPageOrJustHide) {
    versionBody = "9";
    test::ScopedEnv download("MIRVEL_DOWNLOAD_URL", "http://127.0.0.1:9/mirvel/");
    test::UrlSink sink;
    // Qt calls the slot by its name, "open", for http addresses. The handler is set for the whole
    // process, so it is unset at the end, before sink goes out of scope.
    QDesktopServices::setUrlHandler("http", &sink, "open");
    Program program(*Application::instance());
    settle(program);
    ASSERT_TRUE(noticeShowing(program));
    program.updateNotice()->dismissButton->click();
    EXPECT_FALSE(program.updateNotice()->isVisible());
    EXPECT_TRUE(sink.opened.isEmpty());

    // The earlier dismissal keeps the notice hidden through this refresh; click() needs no visible
    // button, so the download can still be tried.
    refreshWhole(program);
    program.updateNotice()->downloadButton->click();
    EXPECT_FALSE(program.updateNotice()->isVisible());
    EXPECT_EQ(sink.opened, QList<QUrl>{QUrl("http://127.0.0.1:9/mirvel/")});
    QDesktopServices::unsetUrlHandler("http");
}

TEST_F(Update, KeinBedarfKeepsTheNoticeAwayForTheRestOfTheRun) {
    versionBody = "9";
    Program program(*Application::instance());
    settle(program);
    ASSERT_TRUE(noticeShowing(program));
    EXPECT_TRUE(program.updateNotice()->testAttribute(Qt::WA_ShowWithoutActivating))
        << "it takes no keys from the window the user types in";
    program.updateNotice()->dismissButton->click();
    refreshWhole(program);
    refreshWhole(program);
    EXPECT_FALSE(noticeShowing(program));
}

// Once the user turns to the notice, each button has its letter.
TEST_F(Update, TheButtonsLettersPressThem) {
    versionBody = "9";
    Program program(*Application::instance());
    settle(program);
    ASSERT_TRUE(noticeShowing(program));
    UpdateNotice* notice = program.updateNotice();
    // The notice shows without taking the focus, and Qt matches Alt with a letter only in the
    // active window, so the test has to activate it first.
    notice->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(notice));
    QTest::keyClick(notice, Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); }, 60000));
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(notice->downloadButton)->text(QAccessible::Name),
        "Downloaden");
}

TEST_F(Update, FailingVersionServerLeavesThePlanAlone) {
    // The body says 9 in both rounds, so a check that overlooked the status would show the notice.
    for (int status : {404, 500}) {
        // No kept plan: the first refresh and its check come at start.
        std::filesystem::remove_all(dir / "cache");
        versionBody = "9";
        versionStatus = status;
        Program program(*Application::instance());
        settle(program);
        EXPECT_FALSE(noticeShowing(program));
        EXPECT_NE(program.refresher().pageToSave().find("Mathematik"), std::string::npos);
        EXPECT_TRUE(boxes.empty());
    }
    // Here no status comes back at all: the connection itself is meant to fail.
    test::ScopedEnv unreachable("MIRVEL_VERSION_URL", "http://127.0.0.1:1/version.txt");
    std::filesystem::remove_all(dir / "cache");
    Program program(*Application::instance());
    settle(program);
    EXPECT_FALSE(noticeShowing(program));
    EXPECT_NE(program.refresher().pageToSave().find("Mathematik"), std::string::npos);
}

TEST_F(Update, RefreshErrorSkipsTheCheckOfThatTick) {
    versionBody = "9";
    // The folder "missing" is never made, so saving the refreshed page fails. That gives the one
    // message box, and the version check is left out although 9 is on offer.
    store("[prefs]\nopens=0\n[save]\nauto=" + (dir / "missing" / "p.html").string() + "\n");
    Program program(*Application::instance());
    settle(program);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(noticeShowing(program));
}

// Where the compositor places every window and no notification server
// runs, the notice and the alert still come, as windows of their own.
TEST_F(Update, PlacedByTheCompositorWithoutANotificationServerNoticesAreWindows) {
    versionBody = "9";
    store("[prefs]\nopens=0\nF5=2\n");
    Program program(*Application::instance(), fetchFromNetwork, WindowPlacement::Toggle);
    settle(program);
    program.finishStartup();
    ASSERT_TRUE(noticeShowing(program));
    EXPECT_FALSE(program.updateNotice()->windowFlags().testFlag(Qt::Tool))
        << "an ordinary window, where a tool window could not stand beside the plan";
    program.planWindow().items().refresh->trigger();
    settle(program);
    EXPECT_TRUE(program.alert().isVisible());
}

} // namespace
} // namespace mirvel
