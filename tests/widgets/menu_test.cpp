/*
 * Runs the commands of PlanWindow's popup menu and its two header buttons, and checks what each
 * leaves behind. Commands are mostly triggered on the QAction itself, so no menu has to be open.
 * The effects are read from the check marks, from Timer1, from the configuration through stored(),
 * from files under dir, and from the dialogs, boxes and requests that the fixture records. The
 * refresh interval is held in milliseconds, with 0 for never, and is the same number in the timer
 * and under prefs/int.
 */
#include "core/file_bytes.h"
#include "platform/autostart.h"
#include "platform/file_dialog.h"
#include "platform/nav_panel.h"
#include "platform/timer.h"
#include "tray/plan_window.h"
#include "widgets/fixture.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

namespace mirvel {
namespace {

using test::ScopedEnv;

class Menu : public test::WindowTest {
protected:
    // The autostart entry is written below XDG_CONFIG_HOME, so this keeps the tests away from the
    // user's own. dir comes from the base class and therefore exists before this member is built.
    ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").string()};
};

// Flattens one menu level to its texts, with "-" for a separator, so order and grouping are
// compared in one go.
QStringList captions(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? "-" : a->text());
    return out;
}

TEST_F(Menu, HoldsTheCommandsInOrder) {
    PlanWindow form(*Application::instance());
    EXPECT_EQ(captions(form.PopupMenu1),
              QStringList({"Ausblenden", "-", "Aktualisieren", "Automatisch aktualisieren", "-",
                           "Mirvel speichern unter...", "-", "Optionen...",
                           "Programm mit Windows starten", "-", "Programm beenden"}));
    EXPECT_EQ(captions(form.Automatischaktualisieren1),
              QStringList({"1 Stunde", "30 min", "15 min", "5 min", "1 min", "-", "Nie"}));
    // The test stores no interval, so this is the default mark.
    EXPECT_TRUE(form.N30min1->isChecked());
    EXPECT_FALSE(form.ProgrammmitWindowsstarten1->isChecked());
}

TEST_F(Menu, IntervalCommandMovesTheMarkSetsTheTimerAndStoresIt) {
    PlanWindow form(*Application::instance());
    form.N5min1->trigger();
    EXPECT_TRUE(form.N5min1->isChecked());
    EXPECT_FALSE(form.N30min1->isChecked());
    // 5 min is 5 * 60 * 1000 = 300000 ms.
    EXPECT_EQ(form.Timer1->Interval(), 300000);
    EXPECT_EQ(stored("prefs", "int"), "300000");

    form.Nie1->trigger();
    EXPECT_EQ(form.Timer1->Interval(), 0);
    EXPECT_FALSE(form.Timer1->isRunning());
    EXPECT_EQ(stored("prefs", "int"), "0");
    form.Aktualisieren1->trigger();
    // The two requests are the one made while the window was built and this one, so changing the
    // interval sends none.
    EXPECT_EQ(requests.size(), 2u) << "refresh on request still works";
}

TEST_F(Menu, ChoosingTheMarkedIntervalClearsTheMarkAndKeepsThePeriod) {
    store("[prefs]\nint=60000\n");
    PlanWindow form(*Application::instance());
    ASSERT_TRUE(form.N1min1->isChecked());
    form.N1min1->trigger();
    // Triggering a checked action unchecks it, and the group has to permit having no mark at all;
    // an exclusive group with Qt's default policy would keep it. The period stays at 60000 because
    // the command still applies its own interval or leaves the old one.
    EXPECT_EQ(form.IntervalGroup->checkedAction(), nullptr);
    EXPECT_EQ(form.Timer1->Interval(), 60000);
    EXPECT_EQ(stored("prefs", "int"), "60000");
}

TEST_F(Menu, SaveAsWritesThePlanDocumentAndOffersTheLastName) {
    PlanWindow form(*Application::instance());
    // The old content is there to show up as a leftover tail if saving did not truncate the file.
    std::ofstream(dir / "plan.html") << "older and longer content";
    fileAnswer = QString::fromStdString((dir / "plan").string());
    form.Speichernunter1->trigger();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Mirvel speichern unter...");
    EXPECT_EQ(dialogs[0].filter, "HTML-Dateien (*.html *.htm)");
    EXPECT_EQ(dialogs[0].kind, FileDialog::Kind::Save);
    EXPECT_EQ(dialogs[0].fileName, "");
    EXPECT_EQ(dialogs[0].initialPath, QCoreApplication::applicationFilePath());
    EXPECT_EQ(readFileBytes(dir / "plan.html"), form.FPlan) << "suffix added, file replaced";

    // No answer stands for a cancelled dialog. The dialog is still recorded, which shows that it
    // was offered the completed name plan.html and not the bare "plan" answered before.
    fileAnswer.reset();
    form.Speichernunter1->trigger();
    EXPECT_EQ(dialogs[1].fileName.toStdString(), (dir / "plan.html").string());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Menu, SaveAsIntoAMissingFolderShowsTheFileError) {
    PlanWindow form(*Application::instance());
    const auto path = dir / "missing" / "plan.html";
    fileAnswer = QString::fromStdString(path.string());
    form.Speichernunter1->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxKind::Error);
    // The path already has its suffix, so the message must quote it unchanged. The last sentence
    // is the system's own text for a missing file or folder.
    EXPECT_EQ(boxes[0].text.toStdString(),
              "Datei \"" + path.string() +
                  "\" kann nicht erstellt werden. No such file or directory.");
}

TEST_F(Menu, AutostartEntryIsWrittenAndRemovedAndMarksTheItemAtStart) {
    {
        // This window is gone before the second one is built, so the mark seen there can only come
        // from the entry on disk.
        PlanWindow form(*Application::instance());
        form.ProgrammmitWindowsstarten1->trigger();
        EXPECT_TRUE(form.ProgrammmitWindowsstarten1->isChecked());
    }
    const auto entry = dir / "config" / "autostart" / "mirvel.desktop";
    ASSERT_TRUE(std::filesystem::exists(entry));
    const std::string text = readFileBytes(entry).value();
    EXPECT_NE(text.find("Exec=\"" + QCoreApplication::applicationFilePath().toStdString() + "\"\n"),
              std::string::npos);
    // The validator is optional: where it is not installed, the shell lookup returns non-zero and
    // the check is left out.
    if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
        EXPECT_EQ(std::system(("desktop-file-validate '" + entry.string() + "'").c_str()), 0);
    }

    PlanWindow again(*Application::instance());
    EXPECT_TRUE(again.ProgrammmitWindowsstarten1->isChecked());
    again.ProgrammmitWindowsstarten1->trigger();
    EXPECT_FALSE(again.ProgrammmitWindowsstarten1->isChecked());
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Menu, AutostartThatCannotBeWrittenSaysSoAndKeepsTheFlippedMark) {
    // A plain file named config makes it impossible to create config/autostart below it.
    std::ofstream(dir / "config") << "a file where the folder should be";
    PlanWindow form(*Application::instance());
    form.ProgrammmitWindowsstarten1->trigger();
    // Qt flips a checkable action before its handler runs, and the failed write does not flip it
    // back. The next trigger therefore unchecks the item and takes the removal path.
    EXPECT_TRUE(form.ProgrammmitWindowsstarten1->isChecked());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString("Fehler beim Setzen der Daten für 'Mirvel'."));
    form.ProgrammmitWindowsstarten1->trigger();
    EXPECT_EQ(boxes.size(), 1u) << "a failed removal is silent";
}

TEST_F(Menu, ProgramEndStoresTheIntervalInForce) {
    PlanWindow form(*Application::instance());
    form.Timer1->setInterval(900000); // not through a command, so not stored
    form.Programmbeenden1->trigger();
    EXPECT_EQ(stored("prefs", "int"), "900000");
    EXPECT_TRUE(Application::instance()->Terminated());
}

// The session manager ends a session by telling the application to quit;
// a session save alone (commitDataRequest) leaves the program running.
TEST_F(Menu, SessionEndWritesNothing) {
    PlanWindow form(*Application::instance());
    form.show();
    form.Timer1->setInterval(900000);
    QEvent quit(QEvent::Quit);
    // sendEvent delivers the event before it returns, so the results can be checked without
    // running an event loop.
    QCoreApplication::sendEvent(Application::instance(), &quit);
    EXPECT_TRUE(Application::instance()->Terminated());
    EXPECT_FALSE(form.isVisible());
    // 1800000 ms is the default of 30 minutes; the 900000 set on the timer must not reach the
    // file, unlike when the menu's end command is used.
    EXPECT_EQ(stored("prefs", "int"), "1800000");
}

TEST_F(Menu, CloseButtonSlidesTheWindowOut) {
    PlanWindow form(*Application::instance());
    form.TrayMouseMove();
    NavPanel* panel = form.JvNavPaneToolPanel1;
    EXPECT_EQ(panel->geometry(), form.rect());
    EXPECT_EQ(panel->closeButtonRect().size(), QSize(18, 18));
    // QRect::right() is the last column inside the rect, so width - 5 leaves 4 free pixels: at a
    // width of 434 the button ends at column 429 and columns 430 to 433 stay free. The caption
    // button keeps the same 4 pixels on the left.
    EXPECT_EQ(panel->closeButtonRect().right(), form.width() - 5);
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->closeButtonRect().center());
    EXPECT_TRUE(form.Timer4->Enabled());
    EXPECT_FALSE(form.Timer2->Enabled());
    EXPECT_FALSE(form.Timer3->Enabled());
}

TEST_F(Menu, CaptionButtonOpensTheMenuBelowItsLeftEnd) {
    PlanWindow form(*Application::instance());
    form.TrayMouseMove();
    NavPanel* panel = form.JvNavPaneToolPanel1;
    const QRect caption = panel->captionButtonRect();
    EXPECT_EQ(caption.left(), 4);
    // Only a press, with no release: the menu has to open on the button going down.
    QTest::mousePress(panel, Qt::LeftButton, {}, caption.center());
    ASSERT_TRUE(form.PopupMenu1->isVisible());
    // bottomLeft() still lies inside the rect, so one more pixel gives the first row below it. A
    // button covering rows 4 to 21 puts the menu at row 22.
    EXPECT_EQ(form.PopupMenu1->pos(), panel->mapToGlobal(caption.bottomLeft() + QPoint(0, 1)));
    // An open popup would otherwise take the mouse and keyboard input of whatever runs next.
    form.PopupMenu1->close();
}

} // namespace
} // namespace mirvel
