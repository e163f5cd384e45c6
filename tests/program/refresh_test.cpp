/*
 * Drives the whole program against the fixture's in-process plan service and checks what a refresh
 * leaves behind: stored preferences, the request sent, the page kept and shown, the status line,
 * the tray notice and the message boxes. Whatever start-up should find, such as the ini text,
 * environment, command line or kept plan, is put in place before the Program is constructed.
 * settle() then runs the event loop until the program is no longer busy, and only after that are
 * results compared. Later refreshes are set off through the menu actions or the schedule's timer.
 * The service's handlers run on another thread and leave their parameters in the fixture's request
 * list.
 */
#include "files/file_bytes.h"
#include "plan/plan_cache.h"
#include "plan_view.h"
#include "program/fixture.h"
#include "program/program.h"
#include "qtcore/timer.h"
#include "service/plan_text.h"
#include "support/plans.h"
#include "tray_icon.h"

#include <QAction>
#include <QMenu>

namespace mirvel {
namespace {

using test::WindowTest;

// What the refresher makes of the fixture's page: "Kopf" before the begin marker and "Fuss" after
// the end marker are dropped, and so is the end marker itself. Lines end in a bare line feed here;
// the view's copy differs in that.
const std::string kDocument =
    "<html><body><!-- Supplierungen Begin -->\n<p>Mathematik</p>\n</body></html>";

// The refresh as the program runs it: a real plan service, the view, the
// boxes. Its rules are checked on the refresher alone.
class Refresh : public WindowTest {};

TEST_F(Refresh, FirstStartStoresTheIntervalAndShowsThePlan) {
    Program program(*Application::instance());
    settle(program);
    EXPECT_EQ(stored("prefs", "int"), "1800000");
    EXPECT_EQ(stored("prefs", "opens"), "0");
    EXPECT_EQ(program.refresher().schedule().timer().interval(), 1800000);
    // The mark in the menu has to agree with the timer: 1800000 belongs to entry 1, as 60000
    // belongs to entry 4 in the restore test below.
    EXPECT_TRUE(program.planWindow().items().interval[1]->isChecked());

    // Stops the test when nothing was requested, since lastRequest() reads the last element of the
    // list and must not meet an empty one. Exactly one also shows that start-up asks the service
    // once.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(lastRequest("id"), "401046");
    EXPECT_EQ(lastRequest("user"), "s");
    // With no ini file the password comes from the environment variable that the fixture sets to
    // "z".
    EXPECT_EQ(lastRequest("pwd"), "z");
    EXPECT_EQ(lastRequest("find"), "6imi");

    EXPECT_EQ(program.refresher().pageToSave(), kDocument);
    // The view gets the same document with each line feed turned into CR LF and one more CR LF at
    // the end, while pageToSave() keeps the bare line feeds.
    EXPECT_EQ(
        program.planWindow().planView().memoryDocument().toStdString(),
        "<html><body><!-- Supplierungen Begin -->\r\n<p>Mathematik</p>\r\n</body></html>\r\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Refresh, StoredAccessValuesReachTheServiceIntact) {
    // Values that suffer when handled carelessly: 0x10 would turn into 16 if read as a number, and
    // a blank, &, # or % would split or cut the query if sent unescaped. The server library
    // decodes the parameters before they are recorded, so plain texts are compared.
    store("[access]\nschool=0x10\nuser=anna maria\npwd=a&b#c d%\nclass=7b\n");
    Program program(*Application::instance());
    settle(program);
    EXPECT_EQ(lastRequest("id"), "0x10");
    EXPECT_EQ(lastRequest("user"), "anna maria");
    EXPECT_EQ(lastRequest("pwd"), "a&b#c d%");
    EXPECT_EQ(lastRequest("find"), "7b");
}

TEST_F(Refresh, UnwritableAutoSaveShowsTheErrorEachTimeAndStillShowsThePlan) {
    // The folder "missing" is not created, so the file cannot be opened, and the system's reason
    // ends the message.
    const auto path = dir / "missing" / "plan.html";
    store("[save]\nauto=" + path.string() + "\n");
    Program program(*Application::instance());
    settle(program);
    // Fires the timer by hand instead of waiting out the interval; this is the second refresh and
    // so the second attempt to save.
    program.refresher().schedule().timer().fired();
    settle(program);
    // One box from the start-up refresh and one from the timer: the repeated error is not held
    // back, unlike the tray notice for a dead server.
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.kind, BoxKind::Error);
        EXPECT_EQ(box.title, "Mirvel");
        EXPECT_EQ(box.text, QString::fromStdString(
                                "Datei \"" + path.string() +
                                "\" kann nicht erstellt werden. No such file or directory."));
    }
    EXPECT_EQ(program.refresher().pageToSave(), kDocument);
    EXPECT_FALSE(program.planWindow().planView().memoryDocument().isEmpty());
}

TEST_F(Refresh, DebugSwitchesOfTheCommandLineShowBoxes) {
    // The & inside the password must not end the masking early: neither "g" nor "heim" may appear
    // in the address box.
    store("[access]\npwd=g&heim\n");
    // Set before the Program is constructed. The application object outlives the test, so the
    // switches stay until the next SetUp() clears them.
    Application::instance()->commandLine = {"-debug", "full"};
    Program program(*Application::instance());
    settle(program);
    // The boxes follow the data's path: the address asked, the page as the service sent it, then
    // the document cut out of it.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text.toStdString(),
              service.url() + "/cgi-bin/supp.pl?id=401046&user=s&pwd=******&find=6imi");
    EXPECT_EQ(boxes[1].text.toStdString(), page);
    EXPECT_EQ(boxes[2].text.toStdString(), kDocument);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.kind, BoxKind::Plain);
        EXPECT_EQ(box.title, "Mirvel");
    }
}

TEST_F(Refresh, EveryRefreshCompletesANavigationToTheBlankPage) {
    Program program(*Application::instance());
    settle(program);
    // Attached after start-up has settled, so that the first refresh is not counted and the two
    // triggers alone make the 2. The service sends the same page each time, so an unchanged plan
    // has to navigate as well.
    QSignalSpy spy(&program.planWindow().planView(), &PlanView::navigationCompleted);
    program.planWindow().items().refresh->trigger();
    settle(program);
    program.planWindow().items().refresh->trigger();
    settle(program);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toUrl(), QUrl("about:blank"));
}

// Accepts the bare name or the name followed by today's part. The text for a stale plan, "nicht
// aktualisiert seit", matches neither.
bool fresh(const QString& toolTip) {
    return toolTip == "Mirvelabruf" || toolTip.startsWith("Mirvelabruf – heute ");
}

// The service goes away and comes back: the plan stays, with a line that
// says it is not fresh, one notice for the whole run of failures, the
// success notice when it works again.
TEST_F(Refresh, DeadServiceKeepsThePlanSaysSoOnceAndRecovers) {
    const auto saved = dir / "plan.html";
    // F5=1 selects the balloon mode, the same 1 that remains of 257 in the one-byte test below.
    // The automatic save gives the test a file that a failed refresh must leave alone.
    store("[prefs]\nopens=0\nF5=1\n[save]\nauto=" + saved.string() + "\n");
    Program program(*Application::instance());
    settle(program);
    program.finishStartup();
    PlanWindow& window = program.planWindow();
    const QByteArray shown = window.planView().memoryDocument();
    EXPECT_EQ(test::statusLineOf(window), "");
    // With what today holds once the plan's rows are read.
    EXPECT_TRUE(fresh(program.trayIcon().toolTip())) << program.trayIcon().toolTip().toStdString();

    // emplace() first destroys the old ScopedEnv, which puts the earlier value back, and then sets
    // the new one. Nothing is expected to listen on port 1, so the connection is refused at once
    // instead of timing out.
    serviceEnv.emplace("MIRVEL_PLAN_SERVICE", "http://127.0.0.1:1");
    window.items().refresh->trigger();
    settle(program);
    EXPECT_EQ(window.planView().memoryDocument(), shown);
    EXPECT_TRUE(test::statusLineOf(window).startsWith(
        "Nicht aktualisiert: Server nicht erreichbar (Verbindung abgelehnt). Stand: heute "))
        << test::statusLineOf(window).toStdString();
    EXPECT_TRUE(program.trayIcon().toolTip().startsWith("Mirvelabruf – nicht aktualisiert seit "));
    // The saved file still holds the last good page; a failed fetch must not overwrite it with
    // nothing.
    EXPECT_EQ(readFileBytes(saved), kDocument);
    const BalloonTip& balloon = program.trayIcon().balloon();
    ASSERT_TRUE(balloon.isVisible());
    EXPECT_EQ(balloon.title(), "Aktualisieren fehlgeschlagen");
    EXPECT_EQ(balloon.kind(), BalloonKind::Warning);

    // Takes the first notice away, so that a balloon visible after the second failure could only
    // be a new one.
    program.trayIcon().removeBalloon();
    window.items().refresh->trigger();
    settle(program);
    EXPECT_FALSE(balloon.isVisible()) << "told once for the run of failures";
    EXPECT_TRUE(boxes.empty());

    serviceEnv.emplace("MIRVEL_PLAN_SERVICE", service.url());
    window.items().refresh->trigger();
    settle(program);
    EXPECT_EQ(test::statusLineOf(window), "");
    EXPECT_TRUE(fresh(program.trayIcon().toolTip())) << program.trayIcon().toolTip().toStdString();
    EXPECT_EQ(balloon.title(), "Aktualisieren erfolgreich");
}

TEST_F(Refresh, StartWithoutServiceShowsTheKeptPlanWithItsAge) {
    // Stored before the Program exists, because start-up reads it. Going back 24 * 3600 = 86400
    // seconds dates the plan to yesterday, which the status line must then say.
    ASSERT_TRUE(storePlanCache(test::keptPage(kDocument, std::time(nullptr) - 24 * 3600)));
    serviceEnv.emplace("MIRVEL_PLAN_SERVICE", "http://127.0.0.1:1");
    Program program(*Application::instance());
    PlanWindow& window = program.planWindow();
    // The kept plan is read off the window's thread; its line comes first.
    std::vector<QString> lines;
    // Connected before the event loop runs again, as a signal sent earlier would be lost. The
    // label alone would not do: by the time it is read, the failed refresh may already have
    // replaced the first line.
    QObject::connect(&program.refresher(), &PlanRefresher::statusChanged,
                     [&](const QString& line, const QString&) { lines.push_back(line); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lines.empty(); }, 60000));
    EXPECT_TRUE(lines.front().startsWith("Stand: gestern ")) << lines.front().toStdString();
    // The first refresh comes once the kept plan is on the screen.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !test::statusLineOf(window).startsWith("Stand:"); }, 60000));
    // The failure is put in front, but the age stays that of the kept plan: "gestern", not the
    // time of the failed attempt.
    EXPECT_TRUE(test::statusLineOf(window).startsWith(
        "Nicht aktualisiert: Server nicht erreichbar (Verbindung abgelehnt). Stand: gestern "))
        << test::statusLineOf(window).toStdString();
    // Builds the view's CR LF form of the document, to show that the plan on the screen is the
    // kept one.
    std::string shown;
    joinLinesCrLf(kDocument, shown);
    EXPECT_EQ(window.planView().memoryDocument().toStdString(), shown);
    EXPECT_EQ(program.refresher().pageToSave(), kDocument);
    EXPECT_TRUE(boxes.empty());
}

// What a writer killed between naming and renaming left beside the kept
// plan goes at the next start, once no writer can own it any more.
TEST_F(Refresh, StartUpRemovesTheKeptPlansLeftoverTemporaries) {
    ASSERT_TRUE(storePlanCache(test::keptPage(kDocument, std::time(nullptr))));
    const std::filesystem::path folder = planCachePath().parent_path();
    // An hour back, since a temporary written just now could belong to a writer still at work and
    // would not count as a leftover.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {".mirvel-plan.cache.Ab3xYz.tmp", ".mirvel-plan.cache.x9Q2Lm.tmp"}) {
        std::ofstream(folder / name) << "halb";
        std::filesystem::last_write_time(folder / name, old);
    }
    // There is no settle() here: the leftovers have to be gone by the time the constructor
    // returns.
    Program program(*Application::instance());
    EXPECT_FALSE(std::filesystem::exists(folder / ".mirvel-plan.cache.Ab3xYz.tmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / ".mirvel-plan.cache.x9Q2Lm.tmp"));
    EXPECT_TRUE(std::filesystem::exists(planCachePath()));
}

TEST_F(Refresh, TheViewsOwnMenuIsGermanAndRefreshes) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    QStringList captions;
    // Drops the & that marks a caption's shortcut letter and writes a separator as "-", so that
    // order and grouping are compared in one list.
    for (const QAction* a : test::viewMenuOf(window).actions())
        captions << (a->isSeparator() ? "-" : QString(a->text()).remove('&'));
    EXPECT_EQ(captions, QStringList({"Aktualisieren", "Speichern unter...", "-", "Kopieren",
                                     "Alles auswählen"}));
    window.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.planView().state() == PlanView::State::Complete; }, 60000));
    // A right click on the plan, as the user gives it.
    QWidget* target =
        window.planView().focusProxy() ? window.planView().focusProxy() : &window.planView();
    // An event sent by the test goes straight to the widget named and is not handed down to a
    // child, so the focus proxy is clicked where the view has one.
    QTest::mouseClick(target, Qt::RightButton, {}, QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::viewMenuOf(window).isVisible(); }, 60000));
    test::viewMenuOf(window).close();
    const std::size_t before = requests.size();
    // Entry 0 is "Aktualisieren", as the caption list above has established.
    test::viewMenuOf(window).actions()[0]->trigger();
    settle(program);
    EXPECT_EQ(requests.size(), before + 1);
}

TEST_F(Refresh, StartUpRestoresTheIntervalAndItsMark) {
    store("[prefs]\nint=60000\nopens=5\n");
    Program program(*Application::instance());
    settle(program);
    EXPECT_EQ(program.refresher().schedule().timer().interval(), 60000);
    EXPECT_TRUE(program.planWindow().items().interval[4]->isChecked());
    // An existing count is left as it was; the "0" of the first start is not written over it.
    EXPECT_EQ(stored("prefs", "opens"), "5");
}

TEST_F(Refresh, StartUpTakesNotificationModeAsOneByte) {
    // 257 is 0x101, so its low byte is 1, the balloon mode. Read as a whole number it would be no
    // such mode.
    store("[prefs]\nF5=257\n");
    Program program(*Application::instance());
    settle(program);
    EXPECT_EQ(program.notices().mode(), NotifyMode::Balloon);
}

TEST_F(Refresh, UnwritableConfigurationStopsStartUpAfterTheIntervalStep) {
    // Shadows the fixture's APPDATA with a folder that does not exist. Being declared before the
    // Program, it is undone only after the Program is gone.
    test::ScopedEnv elsewhere("APPDATA", (dir / "missing").string());
    Program program(*Application::instance());
    settle(program);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(), "In " + (dir / "missing" / "mirvel.ini").string() +
                                               " kann nicht geschrieben werden.");
    // The interval is in force although storing it failed, so the timer is set in spite of the
    // error.
    EXPECT_EQ(program.refresher().schedule().timer().interval(), 1800000);
    EXPECT_EQ(program.planWindow().x(), 484);
    EXPECT_TRUE(requests.empty()) << "no first refresh";
}

} // namespace
} // namespace mirvel
