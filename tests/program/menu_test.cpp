/*
 * Starts the real program for each test and uses the plan window's menu, caption buttons and keys
 * as a user would, then looks at the timer, the ini file, the dialogs and the message boxes.
 * Nearly every test first calls settle(), because the start-up sets off a refresh and an update
 * check whose results would otherwise mix with those of the command. Settings and service
 * addresses needed at the start must be in place before Program is built. The window slides, so
 * tests wait for it to rise or sink.
 */
#include "alert/desktop_alert.h"
#include "autostart.h"
#include "files/file_bytes.h"
#include "panel/header_panel.h"
#include "program/fixture.h"
#include "program/program.h"
#include "qt/file_dialog.h"
#include "qtcore/timer.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>
#include <QTest>

namespace mirvel {
namespace {

using test::ScopedEnv;

class Menu : public test::WindowTest {
protected:
    // Sends the autostart entry into the temporary folder instead of the user's own configuration.
    // The folder belongs to the base class, so it exists by the time this member is built.
    ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").string()};
};

// The texts as shown, without the marks of the letters that choose them.
QStringList captions(const QMenu* menu) {
    QStringList out;
    // A separator becomes "-", so the lists below check the grouping as well as the order.
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? "-" : QString(a->text()).remove('&'));
    return out;
}

// Every item of a menu has a letter to choose it by, each its own.
bool ownLetters(const QMenu* menu) {
    QSet<QChar> letters;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // The letter is the one after the mark: "&Anzeigen" gives a. A text without a mark, or
        // with the mark at its very end, has no letter and fails.
        const qsizetype at = a->text().indexOf('&');
        if (at < 0 || at + 1 >= a->text().size())
            return false;
        // Case does not count when a letter is typed, so "&A" and "&a" would clash.
        const QChar letter = a->text()[at + 1].toLower();
        if (letters.contains(letter))
            return false;
        letters.insert(letter);
    }
    return true;
}

TEST_F(Menu, HoldsTheCommandsInOrder) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    EXPECT_EQ(captions(&test::menuOf(window)),
              QStringList({"Anzeigen", "-", "Aktualisieren", "Automatisch aktualisieren", "-",
                           "Mirvel speichern unter...", "-", "Optionen...",
                           "Mit der Anmeldung starten", "-", "Programm beenden"}));
    EXPECT_EQ(captions(window.items().intervals),
              QStringList({"1 Stunde", "30 min", "15 min", "5 min", "1 min", "-", "Nie"}));
    // The array leaves out the separator: 0 is one hour, 1 is 30 minutes, 2 is 15, 3 is 5, 4 is
    // one minute and 5 is "Nie". With nothing stored, the 30 minutes are marked.
    EXPECT_TRUE(window.items().interval[1]->isChecked());
    EXPECT_FALSE(window.items().autostart->isChecked());
    EXPECT_TRUE(ownLetters(&test::menuOf(window)));
    EXPECT_TRUE(ownLetters(&test::viewMenuOf(window)));
}

// Where a host opens the menu on a click, its first item is the way to the
// plan: "Anzeigen" while the window is down, "Ausblenden" while it is up.
TEST_F(Menu, TheFirstItemShowsTheWindowWhileItIsDownAndPutsItAwayWhileUp) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    // The same action serves both directions and changes its text, so the pointer stays good for
    // the whole test.
    QAction* first = window.items().showOrHide;
    ASSERT_FALSE(window.isVisible());
    EXPECT_EQ(first->text(), "&Anzeigen");
    first->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 60000));
    EXPECT_EQ(first->text(), "&Ausblenden");
    first->trigger();
    // The text is looked at after the window is gone, since sinking takes time.
    ASSERT_TRUE(test::sinksOutOfSight(window));
    EXPECT_EQ(first->text(), "&Anzeigen");
}

TEST_F(Menu, IntervalCommandMovesTheMarkSetsTheTimerAndStoresIt) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    window.items().interval[3]->trigger();
    EXPECT_TRUE(window.items().interval[3]->isChecked());
    EXPECT_FALSE(window.items().interval[1]->isChecked());
    // Five minutes are 5 * 60 * 1000 = 300000 milliseconds. The file holds the same number at
    // once, without waiting for the program's end.
    EXPECT_EQ(program.refresher().schedule().timer().interval(), 300000);
    EXPECT_EQ(stored("prefs", "int"), "300000");

    // "Nie" is kept as an interval of 0, and the timer must then stand still.
    window.items().interval[5]->trigger();
    EXPECT_EQ(program.refresher().schedule().timer().interval(), 0);
    EXPECT_FALSE(program.refresher().schedule().timer().isRunning());
    EXPECT_EQ(stored("prefs", "int"), "0");
    window.items().refresh->trigger();
    settle(program);
    // One request comes from the start-up and one from the menu, so a timer that still ran could
    // show up here as a third.
    EXPECT_EQ(requests.size(), 2u) << "refresh on request still works";
}

TEST_F(Menu, ChoosingTheMarkedIntervalClearsTheMarkAndKeepsThePeriod) {
    // Written before the program starts, so that one minute is the marked interval from the
    // beginning.
    store("[prefs]\nint=60000\n");
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    ASSERT_TRUE(window.items().interval[4]->isChecked());
    window.items().interval[4]->trigger();
    // The group allows no mark at all: triggering the marked item takes its mark away. The period
    // and the stored value must not follow it to 0.
    EXPECT_EQ(window.items().intervalGroup->checkedAction(), nullptr);
    EXPECT_EQ(program.refresher().schedule().timer().interval(), 60000);
    EXPECT_EQ(stored("prefs", "int"), "60000");
}

TEST_F(Menu, SaveAsWritesThePlanDocumentAndOffersTheLastName) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    // Longer than a careless overwrite would hide: if the file were not emptied first, a rest of
    // old text could stay behind the plan.
    std::ofstream(dir / "plan.html") << "older and longer content";
    // Given without a suffix, so the program has to add ".html" and thereby hits the file that is
    // already there.
    fileAnswer = QString::fromStdString((dir / "plan").string());
    window.items().saveAs->trigger();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Mirvel speichern unter...");
    EXPECT_EQ(dialogs[0].filter, "HTML-Dateien (*.html *.htm)");
    EXPECT_EQ(dialogs[0].kind, FileDialog::Kind::Save);
    EXPECT_EQ(dialogs[0].fileName, "");
    EXPECT_EQ(dialogs[0].initialPath, QDir::homePath()) << "not the program's system folder";
    EXPECT_EQ(readFileBytes(dir / "plan.html"), program.refresher().pageToSave())
        << "suffix added, file replaced";

    // An empty answer means cancelled. The dialog still opens with the full name of the last saved
    // file, suffix included, and neither the cancel nor the save brings up a message box.
    fileAnswer.reset();
    window.items().saveAs->trigger();
    EXPECT_EQ(dialogs[1].fileName.toStdString(), (dir / "plan.html").string());
    EXPECT_TRUE(boxes.empty());
}

// Desktops keep the window above every dialog: one that opens a dialog lets
// the window sink first.
TEST_F(Menu, ADialogFromTheMenuLetsTheWindowSink) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    for (QAction* item : {window.items().saveAs, window.items().options}) {
        // The window is raised again in each round, because the item before has made it sink.
        ASSERT_TRUE(test::riseFromTray(program));
        item->trigger();
        EXPECT_TRUE(test::sinksOutOfSight(window)) << item->text().toStdString();
    }
}

// Esc puts the plan away; the alert's texts are what a screen reader reads.
TEST_F(Menu, EscLetsTheWindowSinkAndTheAlertIsReadable) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    ASSERT_TRUE(test::riseFromTray(program));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(test::sinksOutOfSight(window));

    program.alert().setHeaderText("Plan geändert");
    program.alert().setMessageText("Neu: 7b, 1, Chemie");
    // The texts are read through Qt's accessibility interface, so they must be found there and not
    // just be painted. The header serves as the name, the message as the description.
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&program.alert());
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), "Plan geändert");
    EXPECT_EQ(alert->text(QAccessible::Description), "Neu: 7b, 1, Chemie");
}

TEST_F(Menu, SaveAsBeforeAnyPlanSaysSoAndWritesNothing) {
    // Set before the program starts, so that its first refresh already fails. The cache folder is
    // new as well, so no earlier plan can step in.
    serviceEnv.emplace("MIRVEL_PLAN_SERVICE", "http://127.0.0.1:1");
    Program program(*Application::instance());
    settle(program);
    // With a usable answer ready, the missing file at the end shows that saving was refused and
    // not merely cancelled.
    fileAnswer = QString::fromStdString((dir / "plan.html").string());
    program.planWindow().items().saveAs->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Es gibt noch keinen Plan zum Speichern.");
    EXPECT_FALSE(std::filesystem::exists(dir / "plan.html"));
}

TEST_F(Menu, SaveAsIntoAMissingFolderShowsTheFileError) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    // The folder is not created, so opening the file fails, and the box has to give both the path
    // and the system's reason.
    const auto path = dir / "missing" / "plan.html";
    fileAnswer = QString::fromStdString(path.string());
    window.items().saveAs->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "Datei \"" + path.string() +
                  "\" kann nicht erstellt werden. No such file or directory.");
}

TEST_F(Menu, AutostartEntryIsWrittenAndRemovedAndMarksTheItemAtStart) {
    {
        // The first program ends with this block, so the second can learn about the autostart from
        // the entry on disk alone.
        Program program(*Application::instance());
        settle(program);
        PlanWindow& window = program.planWindow();
        window.items().autostart->trigger();
        EXPECT_TRUE(window.items().autostart->isChecked());
    }
    const auto entry = dir / "config" / "autostart" / "mirvel.desktop";
    ASSERT_TRUE(std::filesystem::exists(entry));
    const std::string text = readFileBytes(entry).value();
    // The path stands in quotes, so that a folder name with a blank in it stays one argument.
    EXPECT_NE(text.find("Exec=\"" + QCoreApplication::applicationFilePath().toStdString() + "\"\n"),
              std::string::npos);
    // The validator is an extra check, made where the tool is installed; elsewhere the test goes
    // on without it.
    if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
        EXPECT_EQ(std::system(("desktop-file-validate '" + entry.string() + "'").c_str()), 0);
    }

    Program second(*Application::instance());

    settle(second);
    PlanWindow& again = second.planWindow();
    EXPECT_TRUE(again.items().autostart->isChecked());
    // The second trigger works against an entry written by the earlier program, so removing it
    // must not depend on having created it.
    again.items().autostart->trigger();
    EXPECT_FALSE(again.items().autostart->isChecked());
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Menu, AutostartThatCannotBeWrittenSaysSoAndKeepsTheFlippedMark) {
    // A plain file with the folder's name makes it impossible to create anything below it.
    std::ofstream(dir / "config") << "a file where the folder should be";
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    window.items().autostart->trigger();
    // The mark follows the click even though writing failed, so the next click counts as a
    // removal.
    EXPECT_TRUE(window.items().autostart->isChecked());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString("Fehler beim Setzen der Daten für 'Mirvel'."));
    window.items().autostart->trigger();
    EXPECT_EQ(boxes.size(), 1u) << "a failed removal is silent";
}

TEST_F(Menu, ProgramEndStoresTheIntervalInForce) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    // Changes the running timer alone. The new value can therefore reach the file in no other way
    // than through the program's end.
    program.refresher().schedule().timer().setInterval(
        900000); // not through a command, so not stored
    window.items().quit->trigger();
    EXPECT_EQ(stored("prefs", "int"), "900000");
    EXPECT_TRUE(Application::instance()->isTerminated());
}

// The session manager ends a session by telling the application to quit;
// a session save alone (commitDataRequest) leaves the program running.
TEST_F(Menu, SessionEndWritesNothing) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    window.show();
    program.refresher().schedule().timer().setInterval(900000);
    // Sent straight to the application, so it has been dealt with by the time sendEvent() returns.
    // This is the way out that bypasses the menu's quit command.
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(Application::instance(), &quit);
    EXPECT_TRUE(Application::instance()->isTerminated());
    EXPECT_FALSE(window.isVisible());
    // Still the 30 minutes of the start-up, 30 * 60 * 1000, although the timer ran with 900000 at
    // the end.
    EXPECT_EQ(stored("prefs", "int"), "1800000");
}

TEST_F(Menu, CloseButtonSlidesTheWindowOut) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    ASSERT_TRUE(test::riseFromTray(program));
    HeaderPanel* panel = &test::panelOf(window);
    EXPECT_EQ(panel->geometry(), window.rect());
    EXPECT_EQ(panel->closeButtonRect().size(), QSize(18, 18));
    // QRect::right() is the last column inside the rectangle. In a window 300 wide it would be
    // 295, which leaves the four columns 296 to 299 free.
    EXPECT_EQ(panel->closeButtonRect().right(), window.width() - 5);
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->closeButtonRect().center());
    EXPECT_TRUE(test::sinksOutOfSight(window));
}

// Passing over the icon shows the plan without taking the keyboard from
// what the user types in; a click on the icon or into the window gives it
// the keyboard.
TEST_F(Menu, PointingAtTheIconLeavesTheKeyboardWhereItIs) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    QLineEdit typing;
    // Gives the keyboard back to the other window before each step. Activation takes effect
    // through the event loop, so it has to be waited for.
    const auto typingHasTheKeyboard = [&] {
        typing.activateWindow();
        return QTest::qWaitForWindowActive(&typing);
    };
    typing.show();
    ASSERT_TRUE(typingHasTheKeyboard());
    // The offscreen platform activates every window it shows; a desktop
    // does not activate one shown without asking for the keyboard.
    ASSERT_TRUE(test::riseFromTray(program));
    // The attribute is checked instead of the active window, since it is what a desktop goes by.
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));

    ASSERT_TRUE(typingHasTheKeyboard());
    // A click asks for the keyboard, so the attribute must be off again afterwards even though the
    // window is already up.
    emit program.trayIcon().clicked();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(window.testAttribute(Qt::WA_ShowWithoutActivating));

    ASSERT_TRUE(typingHasTheKeyboard());
    QWidget* inside = window.childAt(window.width() / 2, window.height() / 2);
    ASSERT_NE(inside, nullptr);
    // The press alone has to activate the window. The release comes after the check and just
    // completes the click.
    QTest::mousePress(inside, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseRelease(inside, Qt::LeftButton, {}, QPoint(2, 2));
}

TEST_F(Menu, TheMenuKeyAndShiftF10OpenTheMenuAtTheCaption) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    ASSERT_TRUE(test::riseFromTray(program));
    window.activateWindow();
    HeaderPanel* panel = &test::panelOf(window);
    // bottomLeft() is still inside the rectangle, so one more row down gives the first point below
    // the button.
    const QPoint below = panel->mapToGlobal(panel->captionButtonRect().bottomLeft() + QPoint(0, 1));
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        // The key goes to whichever widget has the focus, or to the window itself when none has.
        QWidget* focus = window.focusWidget() ? window.focusWidget() : &window;
        QTest::keyClick(focus, key, modifiers);
        ASSERT_TRUE(test::menuOf(window).isVisible()) << key;
        EXPECT_EQ(test::menuOf(window).pos(), below);
        // Closed again before the next key, or the menu left open would make the second check pass
        // by itself.
        test::menuOf(window).close();
    }
}

// Tab goes round the caption button, the close button and the plan; the
// buttons are pressed with the keys a button takes, and a screen reader is
// told which has the keyboard.
TEST_F(Menu, TabReachesTheCaptionsButtonsAndTheirKeysPressThem) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    ASSERT_TRUE(test::riseFromTray(program));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    HeaderPanel* panel = &test::panelOf(window);
    // Kept for later, because the round has to end at this same widget.
    QWidget* plan = QApplication::focusWidget();
    ASSERT_TRUE(plan && plan != panel) << "the plan has the keyboard first";
    QAccessibleInterface* buttons = QAccessible::queryAccessibleInterface(panel);
    // The panel is one widget with two stops, so the keyboard's place is asked of its accessible
    // children: 0 is the caption button, 1 the close button.
    auto focused = [&](int button) { return buttons->child(button)->state().focused; };

    QTest::keyClick(plan, Qt::Key_Tab);
    EXPECT_TRUE(panel->captionHasFocus());
    EXPECT_TRUE(focused(0) && !focused(1));
    QTest::keyClick(panel, Qt::Key_Tab);
    EXPECT_TRUE(panel->closeHasFocus());
    EXPECT_TRUE(focused(1) && !focused(0));
    EXPECT_EQ(buttons->focusChild(), buttons->child(1));
    // From the second button Tab leaves the panel, while from the first it had stayed inside.
    QTest::keyClick(panel, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), plan);
    QTest::keyClick(plan, Qt::Key_Backtab);
    EXPECT_TRUE(panel->closeHasFocus());
    QTest::keyClick(panel, Qt::Key_Backtab);
    EXPECT_TRUE(panel->captionHasFocus());

    // Space opens the menu from the caption button. After that the arrow key moves to the close
    // button without Tab, and Return presses it.
    QTest::keyClick(panel, Qt::Key_Space);
    ASSERT_TRUE(test::menuOf(window).isVisible());
    test::menuOf(window).close();
    QTest::keyClick(panel, Qt::Key_Right);
    ASSERT_TRUE(panel->closeHasFocus());
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_TRUE(test::sinksOutOfSight(window));
}

// Without a tray host the window says how to bring the plan back, below
// what a refresh has to say, until a host comes.
TEST_F(Menu, WithoutATrayTheWindowSaysHowToBringThePlanBack) {
    Program program(*Application::instance());
    settle(program);
    if (program.trayIcon().showsNotifications())
        GTEST_SKIP() << "a notification server runs here: it is told there";
    PlanWindow& window = program.planWindow();
    // Called directly, so the test does not depend on whether a tray host runs on this machine.
    program.tellNoTray();
    const QString told = test::statusLineOf(window);
    EXPECT_TRUE(told.contains("„mirvel --show“") && told.contains("AppIndicator"))
        << told.toStdString();
    refreshWhole(program);
    EXPECT_EQ(test::statusLineOf(window), told) << "a refresh keeps it";
    // Nothing is expected to answer at this address. The failure takes the line over for a while,
    // but the hint has to be remembered beneath it.
    serviceEnv.emplace("MIRVEL_PLAN_SERVICE", "http://127.0.0.1:9/");
    refreshWhole(program);
    EXPECT_TRUE(test::statusLineOf(window).startsWith("Nicht aktualisiert"));
    serviceEnv.emplace("MIRVEL_PLAN_SERVICE", service.url());
    refreshWhole(program);
    EXPECT_EQ(test::statusLineOf(window), told) << "back once the refresh has nothing to say";
    // A tray host makes the hint pointless, so the line must be empty at once, without another
    // refresh.
    program.trayArrived();
    EXPECT_EQ(test::statusLineOf(window), "");
}

TEST_F(Menu, CaptionButtonOpensTheMenuBelowItsLeftEnd) {
    Program program(*Application::instance());
    settle(program);
    PlanWindow& window = program.planWindow();
    // Risen from a tray at the bottom, so that the menu fits below the caption.
    ASSERT_TRUE(test::riseFromTray(program));
    HeaderPanel* panel = &test::panelOf(window);
    const QRect caption = panel->captionButtonRect();
    // The same distance of four pixels as the close button keeps from the right edge.
    EXPECT_EQ(caption.left(), 4);
    // The press opens the menu without waiting for a release, and the call returns while the menu
    // is open, so its place can be checked.
    QTest::mousePress(panel, Qt::LeftButton, {}, caption.center());
    ASSERT_TRUE(test::menuOf(window).isVisible());
    EXPECT_EQ(test::menuOf(window).pos(), panel->mapToGlobal(caption.bottomLeft() + QPoint(0, 1)));
    test::menuOf(window).close();
}

} // namespace
} // namespace mirvel
