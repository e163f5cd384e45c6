/*
 * Tests the options dialog inside a running program: what it shows from the ini file, what saving
 * writes back, and which plan request follows. The usual way in is open(), which stores an ini,
 * starts a Program, settles it and triggers the options action. A test then edits fields, saves
 * and settles again before it looks at the stored keys, the requests the plan service received or
 * the page shown. Message boxes and file dialogs are read from the fixture's boxes and dialogs,
 * and fileAnswer is what a file dialog gives back. Values read with stored() are the file's raw
 * text, so a missing key differs from an empty one.
 */
#include "alert/desktop_alert.h"
#include "config/config_file.h"
#include "files/file_bytes.h"
#include "options/options_dialog.h"
#include "plan_view.h"
#include "program/fixture.h"
#include "program/program.h"
#include "program/url_sink.h"
#include "qt/file_dialog.h"
#include "support/school_site.h"
#include "support/webuntis_fake.h"
#include "tray_icon.h"

#include <QAccessible>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTest>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

namespace mirvel {
namespace {

class Options : public test::WindowTest {
protected:
    // Empty until a test starts a program. As a member of the derived class it is destroyed before
    // anything the base fixture holds.
    std::optional<Program> program;
    // Points into *program and is set by open() alone, so it stays null in tests that start their
    // program themselves and is renewed with each call.
    PlanWindow* window = nullptr;

    // The returned dialog belongs to the program, and a second call destroys that program through
    // emplace(). A test that calls this in a loop must therefore take the reference anew each
    // time.
    OptionsDialog& open(const std::string& ini = "[prefs]\nopens=0\n") {
        store(ini);
        program.emplace(*Application::instance());
        settle(*program);
        window = &program->planWindow();
        window->items().options->trigger();
        return program->optionsDialog();
    }
    // Does what a user's choice does. QComboBox emits activated() only for user interaction, so
    // setCurrentIndex() alone would move the selection without setting off the preview, test
    // message or file dialog that hangs on it.
    void pick(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

TEST_F(Options, ShowsTheDefaultsOfAnEmptyConfiguration) {
    OptionsDialog& dialog = open();
    EXPECT_EQ(dialog.windowTitle(), "Optionen");
    EXPECT_EQ(dialog.schoolEdit->text(), "401046");
    EXPECT_EQ(dialog.userEdit->text(), "s");
    EXPECT_EQ(dialog.passwordEdit->text(), "z");
    EXPECT_EQ(dialog.passwordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.classEdit->text(), "6imi");
    EXPECT_EQ(dialog.themeList->currentText(), "Standard");
    EXPECT_EQ(dialog.notificationList->currentText(), "keine");
    EXPECT_EQ(dialog.autoSaveEdit->text(), "");
    // The keyboard starts in the user field, not in the school field above it; the school field
    // comes last in the round of Tab stops below.
    EXPECT_EQ(dialog.focusWidget(), dialog.userEdit);
    for (QWidget* next :
         {static_cast<QWidget*>(dialog.passwordEdit), static_cast<QWidget*>(dialog.classEdit),
          static_cast<QWidget*>(dialog.saveButton), static_cast<QWidget*>(dialog.themeList),
          static_cast<QWidget*>(dialog.notificationList),
          static_cast<QWidget*>(dialog.autoSaveEdit), static_cast<QWidget*>(dialog.sourceList),
          static_cast<QWidget*>(dialog.serverEdit), static_cast<QWidget*>(dialog.schoolEdit)}) {
        // The key goes to whichever widget has the focus now, so each step starts where the last
        // one ended, and one wrong stop makes the following ones fail too.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(dialog.focusWidget(), next) << next->metaObject()->className();
    }
}

TEST_F(Options, ShowsStoredValuesAndEmptyListsForIndexesOutsideThem) {
    // The school number may be stored in hexadecimal: 0x10 shows as 16. Theme 7 and F5 9 lie
    // beyond the ends of their lists, so neither list selects an entry.
    OptionsDialog& dialog = open("[access]\nschool=0x10\nuser=anna\npwd=alt\nclass=7b\n"
                                 "[prefs]\nopens=0\ntheme=7\nF5=9\n[save]\nauto=/tmp/p.html\n");
    EXPECT_EQ(dialog.schoolEdit->text(), "16");
    EXPECT_EQ(dialog.userEdit->text(), "anna");
    EXPECT_EQ(dialog.passwordEdit->text(), "alt");
    EXPECT_EQ(dialog.classEdit->text(), "7b");
    EXPECT_EQ(dialog.themeList->currentIndex(), -1);
    EXPECT_EQ(dialog.notificationList->currentIndex(), -1);
    EXPECT_EQ(dialog.autoSaveEdit->text(), "/tmp/p.html");

    // A list without a selection has index -1, and saving writes just that; the out-of-range 7 and
    // 9 are not kept.
    dialog.save();
    settle(*program);
    EXPECT_EQ(stored("prefs", "theme"), "-1");
    EXPECT_EQ(stored("prefs", "F5"), "-1");
}

TEST_F(Options, SavesEverythingAndRefreshesWithTheNewValues) {
    OptionsDialog& dialog = open();
    // The program has already loaded a plan at start, so the requests are counted from here.
    // Saving must add exactly one.
    const size_t before = requests.size();
    dialog.schoolEdit->setText("  42");
    dialog.userEdit->setText("anna");
    // The & and the blank test the encoding of the request. Sent raw, the & would end the
    // parameter, and the service would read the password as "g".
    dialog.passwordEdit->setText("g&heim 1");
    dialog.classEdit->setText("7b");
    pick(dialog.themeList, 2);
    // Set without pick(), so no test message appears; saving reads the list's index and does not
    // need the signal.
    dialog.notificationList->setCurrentIndex(2);
    dialog.autoSaveEdit->setText(QString::fromStdString((dir / "auto.html").string()));
    dialog.save();
    settle(*program);

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stored("access", "school"), "42");
    EXPECT_EQ(stored("access", "user"), "anna");
    // stored() sees the sealed text in the file, while ConfigFile opens the seal on reading. The
    // two checks together show that the password is hidden in the file and still usable.
    EXPECT_NE(stored("access", "pwd"), "g&heim 1") << "sealed";
    EXPECT_EQ(ConfigFile().readText(Key::Password), "g&heim 1");
    EXPECT_EQ(stored("access", "class"), "7b");
    EXPECT_EQ(stored("prefs", "theme"), "2");
    EXPECT_EQ(stored("prefs", "mytheme"), "");
    EXPECT_EQ(stored("prefs", "F5"), "2");
    EXPECT_EQ(program->notices().mode(), NotifyMode::Alert);
    EXPECT_EQ(program->refresher().keeper().autoSavePath(), (dir / "auto.html").string());
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(lastRequest("id"), "42");
    EXPECT_EQ(lastRequest("pwd"), "g&heim 1");
    EXPECT_EQ(lastRequest("find"), "7b");
    EXPECT_TRUE(std::filesystem::exists(dir / "auto.html"));
}

// The school's own pages as the source: chosen in the list, their
// addresses in the server's field, the login sent to them alone. The
// window shows the class's rows, day by day, in a page made from them,
// which the auto-save file holds too; the plan service is not asked.
TEST_F(Options, TheSchoolsOwnPagesAsTheSource) {
    test::SchoolSite site;
    OptionsDialog& dialog = open();
    const size_t before = requests.size();
    pick(dialog.sourceList, 1);
    EXPECT_FALSE(dialog.schoolEdit->isEnabled()) << "the school number counts for the service";
    // The fields held the plan service's defaults, since the file stores no login. Changing the
    // source takes them out, or "s", "z" and "6imi" would be saved as if typed.
    EXPECT_EQ(dialog.userEdit->text(), "") << "no made-up login goes to the pages";
    EXPECT_EQ(dialog.classEdit->text(), "");
    // The field takes several addresses parted by blanks. The two blanks typed here become one in
    // the stored value.
    dialog.serverEdit->setText(QString::fromStdString(site.url("heute/subst_001.htm") + "  " +
                                                      site.url("morgen/subst_001.htm")));
    dialog.userEdit->setText("schueler");
    dialog.passwordEdit->setText("geheim");
    dialog.classEdit->setText("5a");
    dialog.autoSaveEdit->setText(QString::fromStdString((dir / "auto.html").string()));
    dialog.save();
    settle(*program);

    EXPECT_EQ(stored("access", "source"), "page");
    EXPECT_EQ(stored("access", "server"),
              site.url("heute/subst_001.htm") + " " + site.url("morgen/subst_001.htm"));
    EXPECT_EQ(requests.size(), before);
    EXPECT_EQ(site.asked().size(), 4u);
    const std::string shown = program->planWindow().planView().memoryDocument().toStdString();
    EXPECT_NE(shown.find("Freitag, 18.12.2026"), std::string::npos) << shown;
    // The class was typed as 5a and the page writes 05a, so the comparison must pass over the
    // leading zero. The row of 6b has to be left out.
    EXPECT_NE(shown.find("<td>05a</td><td>2</td>"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("6b"), std::string::npos) << "another class's row";
    EXPECT_NE(shown.find("Zeugnisausgabe"), std::string::npos);
    EXPECT_EQ(test::statusLineOf(program->planWindow()), "");
    const std::string saved = readFileBytes(dir / "auto.html").value_or("");
    EXPECT_NE(saved.find("Freitag, 18.12.2026"), std::string::npos);

    // Back to the plan service: its own values show again where none is
    // stored.
    window->items().options->trigger();
    // The class was saved under the other source and so stays 5a, whereas no school number was
    // ever typed and the service's default appears.
    pick(dialog.sourceList, 0);
    EXPECT_TRUE(dialog.schoolEdit->isEnabled());
    EXPECT_EQ(dialog.classEdit->text(), "5a");
    EXPECT_EQ(dialog.schoolEdit->text(), "401046");
}

// WebUntis as the source: the school is its name there, stored as typed;
// the window shows the class's changed lessons in a page made from them.
TEST_F(Options, WebUntisAsTheSource) {
    test::WebUntisFake webUntis;
    OptionsDialog& dialog = open();
    pick(dialog.sourceList, 2);
    // The same field serves both kinds of school: its label changes from a number to a name, and
    // the lookup button, which searches for numbers, goes away.
    EXPECT_EQ(dialog.schoolEdit->accessibleName(), "Schule");
    EXPECT_TRUE(dialog.schoolEdit->isEnabled());
    EXPECT_FALSE(dialog.lookupButton->isVisibleTo(&dialog));
    dialog.schoolEdit->setText("musterschule");
    dialog.serverEdit->setText(QString::fromStdString(webUntis.url()));
    dialog.userEdit->setText("anna");
    dialog.passwordEdit->setText("geheim");
    dialog.classEdit->setText("5a");
    dialog.save();
    settle(*program);
    EXPECT_EQ(stored("access", "source"), "webuntis");
    EXPECT_EQ(stored("access", "school"), "musterschule");
    const std::string shown = program->planWindow().planView().memoryDocument().toStdString();
    EXPECT_NE(shown.find("<td>Vertretung</td>"), std::string::npos) << shown;
    EXPECT_NE(shown.find("<s>HUB</s>"), std::string::npos) << shown;
    EXPECT_EQ(test::statusLineOf(program->planWindow()), "");
}

// Addresses that are none are told, and nothing is stored.
TEST_F(Options, PageAddressesThatAreNoneAreTold) {
    OptionsDialog& dialog = open();
    pick(dialog.sourceList, 1);
    // The first address is a good one, the second has a scheme that is not taken. One bad entry
    // refuses the whole field, and the source chosen above it is not stored either.
    dialog.serverEdit->setText("https://schule.de/plan/subst_001.htm ftp://x");
    dialog.saveButton->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("keine Adressen von Planseiten"))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(stored("access", "source"), std::nullopt);
}

// An older file in a single-byte code page: "Speichern" without an edit
// keeps its bytes, and the request stays the same.
TEST_F(Options, SavingUnchangedValuesKeepsTheFilesCodePage) {
    // The byte fc is ü in Latin-1 and Windows-1252 but no valid UTF-8 on its own. The escape ends
    // by itself before the l, which is no hexadecimal digit.
    OptionsDialog& dialog = open("[access]\nuser=M\xfcller\nclass=5a\n[prefs]\nopens=0\n");
    EXPECT_EQ(dialog.userEdit->text(), QString::fromUtf8("Müller"));
    // Makes a request with the file's own value first, so that the one sent after saving has
    // something to be compared with, byte for byte.
    refreshWhole(*program);
    const std::string before = lastRequest("user");
    dialog.save();
    settle(*program);
    EXPECT_EQ(stored("access", "user"), "M\xfcller");
    EXPECT_EQ(lastRequest("user"), before);
}

// The school's own service, typed as a host and port: stored as an address,
// and the next plan comes from there, not from the program's own service.
TEST_F(Options, TheServerTypedIsWhereThePlanComesFrom) {
    OptionsDialog& dialog = open();
    EXPECT_EQ(dialog.serverEdit->text(), "") << "the program's own service";
    // Moves the program's own service to a port where the fake service does not listen. If saving
    // did not switch to the typed server, the request would not arrive and the count below would
    // stay as it was.
    serviceEnv.emplace("MIRVEL_PLAN_SERVICE", "http://127.0.0.1:1");
    const std::string typed = service.url().substr(std::string("http://").size());
    dialog.serverEdit->setText(QString::fromStdString(" " + typed + "/"));
    const size_t before = requests.size();
    dialog.save();
    settle(*program);
    EXPECT_EQ(stored("access", "server"), "http://" + typed);
    EXPECT_EQ(requests.size(), before + 1);
    EXPECT_EQ(test::statusLineOf(program->planWindow()), "");
    program->planWindow().items().options->trigger();
    EXPECT_EQ(dialog.serverEdit->text().toStdString(), "http://" + typed);
}

// A screen reader names each field by its label: the label is the field's
// "labelled by", and a text field takes the label's words as its name.
TEST_F(Options, EachFieldIsNamedByItsLabel) {
    OptionsDialog& dialog = open();
    const std::pair<QWidget*, const char*> fields[] = {
        {dialog.schoolEdit, "Schulnummer"},
        {dialog.userEdit, "Username"},
        {dialog.passwordEdit, "Passwort"},
        {dialog.classEdit, "Klasse"},
        {dialog.serverEdit, "Server"},
        {dialog.themeList, "Theme"},
        {dialog.notificationList, "Benachrichtigung"},
        {dialog.autoSaveEdit, "Autospeichern"}};
    for (const auto& [field, name] : fields) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        // Asks for the widgets that label this field. Exactly one is expected, and its text ends
        // in a colon, which the name of a text field leaves out.
        const auto labels = accessible->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1u) << name;
        EXPECT_EQ(labels[0].first->text(QAccessible::Name), QString(name) + ":");
        if (qobject_cast<QLineEdit*>(field)) {
            EXPECT_EQ(accessible->text(QAccessible::Name), name);
        }
    }
}

// Each field is reached by its label's letter with Alt, from wherever the
// keyboard is, and Alt+S saves.
TEST_F(Options, AltAndALabelsLetterReachesItsField) {
    OptionsDialog& dialog = open("[access]\nclass=5a\n[prefs]\nopens=0\n");
    // The dialog asks for the keyboard when it opens; letters reach it then.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // A letter can serve only one target. S belongs to the save button, so the school's field
    // answers to H from inside its label.
    const std::pair<Qt::Key, QWidget*> fields[] = {
        {Qt::Key_H, dialog.schoolEdit},   {Qt::Key_U, dialog.userEdit},
        {Qt::Key_P, dialog.passwordEdit}, {Qt::Key_K, dialog.classEdit},
        {Qt::Key_T, dialog.themeList},    {Qt::Key_B, dialog.notificationList},
        {Qt::Key_A, dialog.autoSaveEdit}, {Qt::Key_Q, dialog.sourceList},
        {Qt::Key_R, dialog.serverEdit}};
    for (const auto& [key, field] : fields) {
        QTest::keyClick(dialog.focusWidget(), key, Qt::AltModifier);
        EXPECT_EQ(dialog.focusWidget(), field) << field->accessibleName().toStdString();
    }
    QTest::keyClick(dialog.focusWidget(), Qt::Key_K, Qt::AltModifier);
    // Typing replaces the selected 5a. Had the shortcut only placed the cursor, the old text would
    // remain beside the new and something like "5a7b" would be stored.
    QTest::keyClicks(dialog.focusWidget(), "7b");
    // A button's letter presses it as a click would, a moment later.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 60000));
    settle(*program);
    // The letter took the field with its text selected.
    EXPECT_EQ(stored("access", "class"), "7b");
}

// An address that is none is told, nothing is stored, and the dialog stays
// with what was typed.
TEST_F(Options, AServerThatIsNoAddressIsToldAndNothingIsStored) {
    OptionsDialog& dialog = open("[access]\nclass=5a\n[prefs]\nopens=0\n");
    // A valid edit made together with the bad address. The file must still say 5a afterwards, so
    // the address is checked before any key is written.
    dialog.classEdit->setText("7b");
    dialog.serverEdit->setText("ftp://plan.schule.at");
    dialog.saveButton->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxKind::Error);
    EXPECT_TRUE(boxes[0].text.startsWith("\"ftp://plan.schule.at\" ist keine Serveradresse."))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.serverEdit->text(), "ftp://plan.schule.at");
    EXPECT_EQ(stored("access", "class"), "5a");
    EXPECT_FALSE(stored("access", "server"));
}

// A server in the file that is no address (a hand-edited or older file) is
// told, and nothing is sent: neither to it nor to the program's own
// service. The line above the plan opens the options at the server.
TEST_F(Options, AStoredServerThatIsNoAddressIsToldAndNothingIsSent) {
    store("[access]\nserver=ftp://x y\npwd=geheim\n[prefs]\nopens=0\n");
    Program program(*Application::instance());
    settle(program);
    EXPECT_TRUE(requests.empty());
    const QString line = test::statusLineOf(program.planWindow());
    // The line is rich text, as its link shows, so the quotation marks around the stored value
    // appear as entities.
    EXPECT_TRUE(line.contains("Server &quot;ftp://x y&quot; ist keine gültige Adresse"))
        << line.toStdString();
    EXPECT_TRUE(line.contains("<a href=\"options\">Optionen öffnen</a>")) << line.toStdString();
    QLabel* statusLine = program.planWindow().findChild<QLabel*>("statusLine");
    // Stands for a click on the link. The word "options" is the link's target in the line above,
    // and the dialog opens with the keyboard at the field that needs mending.
    emit statusLine->linkActivated("options");
    EXPECT_TRUE(program.optionsDialog().isVisible());
    EXPECT_EQ(program.optionsDialog().focusWidget(), program.optionsDialog().serverEdit);
}

// A sealed password that no longer opens (the key file gone, the file
// copied to another machine): told with the way to mend it, nothing sent,
// not even the service's own password; the dialog asks for it and keeps
// the stored value until a new one is typed.
TEST_F(Options, AStoredPasswordThatCannotBeReadIsAskedForAndNothingIsSent) {
    const std::string sealed =
        "{mirvel-sealed}AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    store("[access]\nclass=5a\npwd=" + sealed + "\n[prefs]\nopens=0\n");
    program.emplace(*Application::instance());
    settle(*program);
    EXPECT_TRUE(requests.empty());
    const QString line = test::statusLineOf(program->planWindow());
    EXPECT_TRUE(line.contains("Das gespeicherte Passwort lässt sich hier nicht öffnen"))
        << line.toStdString();
    QLabel* statusLine = program->planWindow().findChild<QLabel*>("statusLine");
    emit statusLine->linkActivated("options");
    OptionsDialog& dialog = program->optionsDialog();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.passwordEdit);
    // The field stays empty instead of showing the sealed text, which could otherwise be edited or
    // saved as if it were the password.
    EXPECT_EQ(dialog.passwordEdit->text(), "");
    EXPECT_EQ(dialog.passwordEdit->placeholderText(), "bitte neu eingeben");

    dialog.classEdit->setText("6b");
    // An empty password field here means "unchanged": the sealed value is written back or left as
    // it was, and nothing is sent while it cannot be opened. The class is saved all the same, as
    // the last request shows with 6b.
    dialog.save();
    settle(*program);
    EXPECT_EQ(stored("access", "pwd"), sealed);
    EXPECT_TRUE(requests.empty());

    program->planWindow().items().options->trigger();
    dialog.passwordEdit->setText("neu");
    dialog.save();
    settle(*program);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(lastRequest("pwd"), "neu");
    EXPECT_EQ(lastRequest("find"), "6b");
}

TEST_F(Options, SchoolNumberIsWrittenOnlyInTheIntegerForm) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    // The file starts with 7, so a 7 afterwards means the typed text was refused and the old
    // number kept. Leading blanks, a plus sign and the hexadecimal prefixes $, 0x and x are taken
    // (2A is 2 * 16 + 10 = 42); a blank behind or inside, letters and an empty field are not.
    for (auto c :
         {Case{"  42", "42"}, Case{"+42", "42"}, Case{"$2A", "42"}, Case{"0x2A", "42"},
          Case{"x2A", "42"}, Case{"42 ", "7"}, Case{"4 2", "7"}, Case{"abc", "7"}, Case{"", "7"}}) {
        OptionsDialog& dialog = open("[access]\nschool=7\n[prefs]\nopens=0\n");
        dialog.schoolEdit->setText(c.typed);
        // Changed in each round to show that a refused school number does not stop the other
        // fields from being saved.
        dialog.classEdit->setText("9z");
        dialog.save();
        settle(*program);
        settle(*program);
        EXPECT_EQ(stored("access", "school"), c.stored) << "[" << c.typed << "]";
        EXPECT_EQ(stored("access", "class"), "9z");
    }
}

TEST_F(Options, EnterInAnyFieldSaves) {
    OptionsDialog& dialog = open();
    dialog.classEdit->setText("8a");
    // The checks follow without settle(), so the key press itself must store the values and hide
    // the dialog before it returns.
    QTest::keyClick(dialog.classEdit, Qt::Key_Return);
    EXPECT_EQ(stored("access", "class"), "8a");
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(Options, ThemePickIsAPreviewUntilSaved) {
    OptionsDialog& dialog = open();
    pick(dialog.themeList, 3);
    EXPECT_EQ(program->style().theme(), Theme::Silver);
    // Closing is not saving: the pick changed the running style, but the key stays absent from the
    // file.
    dialog.close();
    EXPECT_EQ(stored("prefs", "theme"), std::nullopt);
}

TEST_F(Options, LadenAppliesTheChosenFileAndCancelChangesNothing) {
    OptionsDialog& dialog = open();
    // No answer stands for a cancelled file dialog. The theme in use must then remain, although
    // the list was moved to the loading entry.
    fileAnswer.reset();
    pick(dialog.themeList, 4);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Theme Laden...");
    EXPECT_EQ(dialogs[0].filter, "Theme-Dateien (*.ini)");
    EXPECT_EQ(program->style().theme(), Theme::Standard);

    const QString file =
        QString::fromStdString(std::string(MIRVEL_SOURCE_DIR) + "/themes/dunkel.ini");
    fileAnswer = file;
    // The list may already stand on this entry, in which case setCurrentIndex() does nothing; the
    // activated() signal that pick() sends opens the file dialog again.
    pick(dialog.themeList, 4);
    EXPECT_EQ(program->style().theme(), Theme::Custom);
    EXPECT_EQ(program->style().color(Slot::FrameColor), 0x101010);
    dialog.save();
    settle(*program);
    // A loaded theme needs two keys: the index of the loading entry and the path of the file.
    EXPECT_EQ(stored("prefs", "theme"), "4");
    EXPECT_EQ(stored("prefs", "mytheme"), file.toStdString());
}

TEST_F(Options, ThemeDialogStartsAmongTheInstalledExampleThemes) {
    const auto themes = dir / "share" / "mirvel" / "themes";
    std::filesystem::create_directories(themes);
    // XDG_DATA_DIRS lists the folders for installed data. It is set before open(), so the program
    // sees only the test's folder from its start.
    test::ScopedEnv dataDirs("XDG_DATA_DIRS", (dir / "share").string());
    OptionsDialog& dialog = open();
    pick(dialog.themeList, 4);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].initialPath.toStdString(), themes.string());
}

TEST_F(Options, NotificationPickShowsATest) {
    OptionsDialog& dialog = open();
    pick(dialog.notificationList, 1);
    EXPECT_TRUE(program->trayIcon().balloon().isVisible());
    EXPECT_EQ(program->trayIcon().balloon().title(), "Testnachricht");
    EXPECT_EQ(program->trayIcon().balloon().kind(), BalloonKind::None);
    // Each pick replaces the sample before it: choosing the alert removes the balloon, and
    // choosing none sends the alert into its fade instead of hiding it at once.
    pick(dialog.notificationList, 2);
    EXPECT_FALSE(program->trayIcon().balloon().isVisible());
    EXPECT_TRUE(program->alert().isVisible());
    EXPECT_EQ(program->alert().headerText(), "Testnachricht");
    pick(dialog.notificationList, 0);
    EXPECT_EQ(program->alert().phase(), AlertMachine::Phase::FadingOut);
    EXPECT_EQ(program->notices().mode(), NotifyMode::None) << "only saving sets the mode";
}

TEST_F(Options, ModesForChangesOnlyAreStoredAsThreeAndFourAndShowASampleChange) {
    OptionsDialog& dialog = open();
    const QRect designed = dialog.notificationList->geometry();
    ASSERT_EQ(dialog.notificationList->count(), 5);
    EXPECT_EQ(dialog.notificationList->itemText(3), "Sprechblase (nur Änderungen)");
    EXPECT_EQ(dialog.notificationList->itemText(4), "Themebox (nur Änderungen)");
    EXPECT_EQ(dialog.notificationList->geometry(), designed) << "the dialog keeps its size";
    pick(dialog.notificationList, 3);
    EXPECT_EQ(program->trayIcon().balloon().title(), "Plan geändert");
    pick(dialog.notificationList, 4);
    EXPECT_EQ(program->alert().headerText(), "Plan geändert");
    dialog.save();
    settle(*program);
    EXPECT_EQ(stored("prefs", "F5"), "4");
    EXPECT_EQ(program->notices().mode(), NotifyMode::ChangesAlert);
    // Moves the hidden dialog's list away from the saved value, so that the 4 found below can only
    // come from reading the file again.
    dialog.notificationList->setCurrentIndex(0);
    window->items().options->trigger();
    EXPECT_EQ(dialog.notificationList->currentIndex(), 4) << "read back";
}

TEST_F(Options, OptionenWhileOpenKeepsUnsavedEdits) {
    OptionsDialog& dialog = open();
    dialog.classEdit->setText("unsaved");
    window->items().options->trigger();
    EXPECT_EQ(dialog.classEdit->text(), "unsaved");
    // Only a closed dialog is filled from the file when the action runs; one that is still open
    // keeps its contents, as the check above shows.
    dialog.close();
    window->items().options->trigger();
    EXPECT_EQ(dialog.classEdit->text(), "6imi") << "reloaded when shown again";
}

TEST_F(Options, RefusedWriteStopsTheSaveAtItsKey) {
    OptionsDialog& dialog = open();
    dialog.classEdit->setText("8a");
    dialog.notificationList->setCurrentIndex(1);
    // Moves the configuration to a folder that does not exist, so writing fails. It has to come
    // after open(), which needs the file in its usual place.
    test::ScopedEnv elsewhere("APPDATA", (dir / "missing").string());
    const size_t before = requests.size();
    dialog.saveButton->click();
    // One box only, for the key that failed: the save ends there, so neither the mode nor the plan
    // changes. Unlike a bad address, this closes the dialog.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(), "In " + (dir / "missing" / "mirvel.ini").string() +
                                               " kann nicht geschrieben werden.");
    EXPECT_EQ(program->notices().mode(), NotifyMode::None);
    EXPECT_EQ(requests.size(), before) << "no refresh";
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(Options, RestoringTheMinimisedDialogKeepsWhatWasTyped) {
    OptionsDialog& dialog = open("[access]\nclass=4a\n[prefs]\nopens=0\n");
    dialog.classEdit->setText("getippt");
    const QPoint place = dialog.pos() + QPoint(30, 20);
    dialog.move(place);
    // What the window system sends when the user restores the dialog.
    QShowEvent restored;
    // Marks the event as coming from the window system. A show event without the mark is what the
    // program's own show() causes, and that is the one that may reload the fields.
    QSpontaneKeyEvent::setSpontaneous(&restored);
    // Calls notify() directly because sendEvent() would clear the spontaneous mark again.
    QCoreApplication::instance()->notify(&dialog, &restored);
    EXPECT_EQ(dialog.classEdit->text(), "getippt");
    EXPECT_EQ(dialog.pos(), place);
}

TEST_F(Options, OptionenBringsBackAMinimisedDialogAsItWas) {
    OptionsDialog& dialog = open();
    dialog.classEdit->setText("getippt");
    dialog.setWindowState(Qt::WindowMinimized);
    window->items().options->trigger();
    // A minimised dialog still counts as open, so the action only restores it and does not fill
    // its fields again.
    EXPECT_FALSE(dialog.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.classEdit->text(), "getippt");
}

// At the font it was drawn for (an 8-point sans), the dialog looks as
// designed: its fields in their places, within a few pixels; the source
// stands above the server, one row below where the server stood.
TEST_F(Options, AtTheDesignedFontItKeepsItsLook) {
    const QFont desktop = QApplication::font();
    QFont designed(QStringLiteral("Sans Serif"), 8);
    designed.setStyleHint(QFont::SansSerif);
    // The font must be set before the dialog is built and is put back right after, before the
    // checks, so no other test runs with it.
    QApplication::setFont(designed);
    OptionsDialog& dialog = open();
    QApplication::setFont(desktop);
    // Adds the distances across and down: a field 4 pixels off both ways gives 8 and passes, one
    // off by 5 and 4 gives 9 and fails.
    auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 8; };
    EXPECT_LE(std::abs(dialog.width() - 249), 6) << dialog.width();
    EXPECT_LE(std::abs(dialog.height() - 246), 6) << dialog.height();
    for (const auto& [field, place] : {std::pair<QWidget*, QPoint>{dialog.schoolEdit, {8, 24}},
                                       {dialog.classEdit, {8, 168}},
                                       {dialog.themeList, {128, 24}},
                                       {dialog.sourceList, {128, 168}},
                                       {dialog.serverEdit, {128, 216}},
                                       {dialog.saveButton, {8, 216}}})
        EXPECT_TRUE(near(field->pos(), place))
            << field->accessibleName().toStdString() << " at " << field->x() << "," << field->y();
    EXPECT_EQ(dialog.schoolEdit->width(), 113);
}

// A large desktop font cuts no label, field or button: each gets at least
// the room it asks for. (A text field scrolls what is typed; its width is
// the design's, grown with the font.)
TEST_F(Options, AtALargeDesktopFontNothingIsCut) {
    const QFont desktop = QApplication::font();
    QFont large = desktop;
    large.setPointSize(16);
    QApplication::setFont(large);
    OptionsDialog& dialog = open();
    QApplication::setFont(desktop);
    // The application font is already back, so the dialog must have kept the large one; otherwise
    // the sizes below would be measured at the wrong font.
    EXPECT_EQ(dialog.font().pointSize(), 16);
    const QRect inside = dialog.rect();
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // findChildren() also returns the inner parts of lists and fields. Their geometry is
        // relative to their own parent, so only direct children can be compared with the dialog's
        // rectangle.
        if (w->isHidden() || w->parentWidget() != &dialog)
            continue;
        const std::string name =
            w->metaObject()->className() + std::string(" ") + w->accessibleName().toStdString();
        EXPECT_TRUE(inside.contains(w->geometry())) << name;
        EXPECT_GE(w->height(), w->sizeHint().height()) << name;
        if (!qobject_cast<QLineEdit*>(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << name;
        }
    }
    for (QToolButton* button : {dialog.lookupButton, dialog.autoSaveButton})
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
}

TEST_F(Options, AltDownInAFieldPressesItsButton) {
    test::ScopedEnv lookup("MIRVEL_LOOKUP_SITE", "schule.example");
    test::UrlSink sink;
    // Sends http addresses to the sink instead of a browser. The handler is registered by pointer,
    // so it is taken out again before the sink goes out of scope.
    QDesktopServices::setUrlHandler("http", &sink, "open");
    OptionsDialog& dialog = open();
    QTest::keyClick(dialog.schoolEdit, Qt::Key_Down, Qt::AltModifier);
    QDesktopServices::unsetUrlHandler("http");
    EXPECT_EQ(sink.opened.size(), 1);
    fileAnswer.reset();
    QTest::keyClick(dialog.autoSaveEdit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Automatisch Speichern unter...");
    // The class field has no button beside it, so the same keys must do nothing and the count
    // stays at the one dialog opened before.
    QTest::keyClick(dialog.classEdit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(dialogs.size(), 1u) << "a field without a button";
}

TEST(FileDialogs, StartInTheFieldsFolderOrAtHome) {
    test::TempDir dir;
    // On Unix, QDir::homePath() reads HOME, so the temporary folder becomes the home directory
    // that the empty field and the bare name lead to.
    test::ScopedEnv home("HOME", dir.path().string());
    const QString folder = QString::fromStdString(dir.path().string());
    EXPECT_EQ(FileDialog::startFolder(""), QDir::homePath());
    EXPECT_EQ(QDir::homePath(), folder);
    EXPECT_EQ(FileDialog::startFolder(folder + "/plan.html"), folder);
    EXPECT_EQ(FileDialog::startFolder(folder), folder);
    EXPECT_EQ(FileDialog::startFolder(folder + "/fehlt/plan.html"), folder);
    EXPECT_EQ(FileDialog::startFolder("plan"), folder) << "a bare name names no folder";
}

TEST(FileDialogs, QtsOwnTextsAreGerman) {
    // Translations are found by context and exact English source text. No Program is made here, so
    // the German texts must already be installed when this runs.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Suchen in:");
}

TEST_F(Options, LookupButtonOpensTheSchoolSearch) {
    test::ScopedEnv lookup("MIRVEL_LOOKUP_SITE", "schule.example");
    test::UrlSink sink;
    QDesktopServices::setUrlHandler("http", &sink, "open");
    OptionsDialog& dialog = open();
    dialog.openSchoolLookup();
    QDesktopServices::unsetUrlHandler("http");
    // The site from the environment becomes the host of the address. Comparing the whole list also
    // shows that it was opened exactly once.
    EXPECT_EQ(sink.opened, QList<QUrl>{QUrl("http://schule.example/login.shtml#Suchen")});
}

} // namespace
} // namespace mirvel
