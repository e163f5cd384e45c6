/*
 * Runs the options dialog together with the main window it belongs to, from reading the
 * configuration to saving it. open() writes an ini file, builds PlanWindow and then TForm2 on top
 * of it, connects the two and opens the dialog by the menu's own handler. The tests then edit the
 * widgets and either save or close. Results are looked up in three places: the file through
 * stored(), the live state in form1, and the requests sent by the refresh that follows a save.
 * Picking a theme or a notification acts on form1 at once but is stored only by saving.
 */
#include "config/config_file.h"
#include "options/form2.h"
#include "platform/desktop_alert.h"
#include "platform/file_dialog.h"
#include "platform/tray_icon.h"
#include "tray/plan_window.h"
#include "widgets/fixture.h"
#include "widgets/url_sink.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>

namespace mirvel {
namespace {

class Options : public test::WindowTest {
protected:
    std::optional<PlanWindow> form1;
    // Declared after form1, so it is destroyed first; it is built with a reference to that window.
    std::optional<TForm2> form2;

    TForm2& open(const std::string& ini = "[prefs]\nopens=0\n") {
        // Must come first, because both windows take their values from this file.
        store(ini);
        form1.emplace(*Application::instance());
        form2.emplace(*form1, *Application::instance());
        form1->setOptionsDialog(&*form2);
        form1->Optionen1Click();
        return *form2;
    }
    // Imitates a choice by the user. setCurrentIndex alone does not emit activated, so tests that
    // want no preview call only that.
    void pick(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

TEST_F(Options, ShowsTheDefaultsOfAnEmptyConfiguration) {
    TForm2& f = open();
    EXPECT_EQ(f.windowTitle(), "Optionen");
    EXPECT_EQ(f.size(), QSize(249, 230));
    EXPECT_EQ(f.a->text(), "401046");
    EXPECT_EQ(f.b->text(), "s");
    EXPECT_EQ(f.c->text(), "z");
    EXPECT_EQ(f.c->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.d->text(), "6imi");
    EXPECT_EQ(f.ThemeBox->currentText(), "Standard");
    EXPECT_EQ(f.MsgBox->currentText(), "keine");
    EXPECT_EQ(f.AutoSave->text(), "");
    // Focus starts in b, and the Tab presses below go once round the dialog to end in a, the field
    // just before b.
    EXPECT_EQ(f.focusWidget(), f.b);
    for (QWidget* next :
         {static_cast<QWidget*>(f.c), static_cast<QWidget*>(f.d), static_cast<QWidget*>(f.Button1),
          static_cast<QWidget*>(f.ThemeBox), static_cast<QWidget*>(f.MsgBox),
          static_cast<QWidget*>(f.AutoSave), static_cast<QWidget*>(f.a)}) {
        QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(f.focusWidget(), next) << next->metaObject()->className();
    }
}

TEST_F(Options, ShowsStoredValuesAndEmptyListsForIndexesOutsideThem) {
    TForm2& f = open("[access]\nschool=0x10\nuser=anna\npwd=alt\nclass=7b\n"
                     "[prefs]\nopens=0\ntheme=7\nF5=9\n[save]\nauto=/tmp/p.html\n");
    // The stored number may be hexadecimal: 0x10 is shown as 16.
    EXPECT_EQ(f.a->text(), "16");
    EXPECT_EQ(f.b->text(), "anna");
    EXPECT_EQ(f.c->text(), "alt");
    EXPECT_EQ(f.d->text(), "7b");
    // 7 and 9 lie beyond the ends of the two lists, so nothing is selected.
    EXPECT_EQ(f.ThemeBox->currentIndex(), -1);
    EXPECT_EQ(f.MsgBox->currentIndex(), -1);
    EXPECT_EQ(f.AutoSave->text(), "/tmp/p.html");

    f.Button1Click();
    // Saving writes the box's index as it stands, so an unknown value is replaced by -1 even if
    // the user never touched the box.
    EXPECT_EQ(stored("prefs", "theme"), "-1");
    EXPECT_EQ(stored("prefs", "F5"), "-1");
}

TEST_F(Options, SavesEverythingAndRefreshesWithTheNewValues) {
    TForm2& f = open();
    // Building the window already sends a request, so only the increase is checked.
    const size_t before = requests.size();
    f.a->setText("  42");
    f.b->setText("anna");
    f.c->setText("g&heim 1");
    f.d->setText("7b");
    pick(f.ThemeBox, 2);
    f.MsgBox->setCurrentIndex(2);
    f.AutoSave->setText(QString::fromStdString((dir / "auto.html").string()));
    f.Button1Click();

    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(stored("access", "school"), "42");
    EXPECT_EQ(stored("access", "user"), "anna");
    EXPECT_NE(stored("access", "pwd"), "g&heim 1") << "sealed";
    // The file holds a sealed form, and ConfigFile has to turn it back into the typed text.
    EXPECT_EQ(ConfigFile().readText(Key::Pwd), "g&heim 1");
    EXPECT_EQ(stored("access", "class"), "7b");
    EXPECT_EQ(stored("prefs", "theme"), "2");
    EXPECT_EQ(stored("prefs", "mytheme"), "");
    EXPECT_EQ(stored("prefs", "F5"), "2");
    EXPECT_EQ(form1->FNotifyMode, 2);
    EXPECT_EQ(form1->FAutoSavePath, (dir / "auto.html").string());
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(lastRequest("id"), "42");
    // The & and the space in this password would not survive a form-encoded request without
    // escaping.
    EXPECT_EQ(lastRequest("pwd"), "g&heim 1");
    EXPECT_EQ(lastRequest("find"), "7b");
    // The automatic save happens as part of the refresh, with the path just entered.
    EXPECT_TRUE(std::filesystem::exists(dir / "auto.html"));
}

TEST_F(Options, SchoolNumberIsWrittenOnlyInTheIntegerForm) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Leading blanks, a plus sign and the hexadecimal prefixes $, 0x and x are accepted: 2A is 2 *
    // 16 + 10 = 42. A trailing or inner blank, letters that are no number and an empty field are
    // refused, which leaves the stored 7 in place.
    for (auto c :
         {Case{"  42", "42"}, Case{"+42", "42"}, Case{"$2A", "42"}, Case{"0x2A", "42"},
          Case{"x2A", "42"}, Case{"42 ", "7"}, Case{"4 2", "7"}, Case{"abc", "7"}, Case{"", "7"}}) {
        TForm2& f = open("[access]\nschool=7\n[prefs]\nopens=0\n");
        f.a->setText(c.typed);
        f.d->setText("9z");
        f.Button1Click();
        EXPECT_EQ(stored("access", "school"), c.stored) << "[" << c.typed << "]";
        // A refused school number does not stop the save; the other fields are still written.
        EXPECT_EQ(stored("access", "class"), "9z");
    }
}

TEST_F(Options, EnterInAnyFieldSaves) {
    TForm2& f = open();
    f.d->setText("8a");
    QTest::keyClick(f.d, Qt::Key_Return);
    EXPECT_EQ(stored("access", "class"), "8a");
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Options, ThemePickIsAPreviewUntilSaved) {
    TForm2& f = open();
    pick(f.ThemeBox, 3);
    EXPECT_EQ(form1->StyleManager1.theme(), Theme::nptXPSilver);
    f.close();
    // The key is absent, not merely unchanged: open() wrote no theme, and closing the dialog adds
    // none.
    EXPECT_EQ(stored("prefs", "theme"), std::nullopt);
}

TEST_F(Options, LadenAppliesTheChosenFileAndCancelChangesNothing) {
    TForm2& f = open();
    // No answer means the file dialog was cancelled, so the theme in use must stay.
    fileAnswer.reset();
    pick(f.ThemeBox, 4);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Theme Laden...");
    EXPECT_EQ(dialogs[0].filter, "Theme-Dateien (*.ini)");
    EXPECT_EQ(form1->StyleManager1.theme(), Theme::nptStandard);

    const QString file =
        QString::fromStdString(std::string(MIRVEL_SOURCE_DIR) + "/themes/dunkel.ini");
    fileAnswer = file;
    pick(f.ThemeBox, 4);
    EXPECT_EQ(form1->StyleManager1.theme(), Theme::nptCustom);
    EXPECT_EQ(form1->StyleManager1.color(Slot::FrameColor), 0x101010);
    f.Button1Click();
    EXPECT_EQ(stored("prefs", "theme"), "4");
    // Index 4 alone does not say which theme to load, so the file's path is stored beside it.
    EXPECT_EQ(stored("prefs", "mytheme"), file.toStdString());
}

TEST_F(Options, ThemeDialogStartsAmongTheInstalledExampleThemes) {
    const auto themes = dir / "share" / "mirvel" / "themes";
    // The folder has to exist before the dialog opens, as it is searched for below XDG_DATA_DIRS.
    std::filesystem::create_directories(themes);
    test::ScopedEnv dataDirs("XDG_DATA_DIRS", (dir / "share").string());
    TForm2& f = open();
    pick(f.ThemeBox, 4);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].initialPath.toStdString(), themes.string());
}

TEST_F(Options, NotificationPickShowsATest) {
    TForm2& f = open();
    pick(f.MsgBox, 1);
    EXPECT_TRUE(form1->JvTrayIcon1->balloon().isVisible());
    EXPECT_EQ(form1->JvTrayIcon1->balloon().title(), "Testnachricht");
    EXPECT_EQ(form1->JvTrayIcon1->balloon().kind(), 0);
    pick(f.MsgBox, 2);
    // Each test notice replaces the one before, so the balloon goes when the alert is picked.
    EXPECT_FALSE(form1->JvTrayIcon1->balloon().isVisible());
    EXPECT_TRUE(form1->DesktopAlert->isVisible());
    EXPECT_EQ(form1->DesktopAlert->HeaderText(), "Testnachricht");
    pick(f.MsgBox, 0);
    // Picking no notification also dismisses the alert, but by fading it out, not by hiding it at
    // once.
    EXPECT_EQ(form1->DesktopAlert->phase(), AlertMachine::Phase::FadingOut);
    EXPECT_EQ(form1->FNotifyMode, 0) << "only saving sets the mode";
}

TEST_F(Options, OptionenWhileOpenKeepsUnsavedEdits) {
    TForm2& f = open();
    f.d->setText("unsaved");
    form1->Optionen1Click();
    // The menu command on a dialog that is already open must not load the values again, or typed
    // text would be lost.
    EXPECT_EQ(f.d->text(), "unsaved");
    f.close();
    form1->Optionen1Click();
    EXPECT_EQ(f.d->text(), "6imi") << "reloaded when shown again";
}

TEST_F(Options, RefusedWriteStopsTheSaveAtItsKey) {
    TForm2& f = open();
    f.d->setText("8a");
    f.MsgBox->setCurrentIndex(1);
    // Changed only after the dialog has loaded, so reading succeeded and the first write goes to a
    // folder that does not exist.
    test::ScopedEnv elsewhere("APPDATA", (dir / "missing").string());
    const size_t before = requests.size();
    f.Button1->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(), "In " + (dir / "missing" / "mirvel.ini").string() +
                                               " kann nicht geschrieben werden.");
    // The save ends before the new mode reaches form1, although the box shows index 1. The dialog
    // closes all the same.
    EXPECT_EQ(form1->FNotifyMode, 0);
    EXPECT_EQ(requests.size(), before) << "no refresh";
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Options, LookupButtonOpensTheSchoolSearch) {
    test::ScopedEnv lookup("MIRVEL_LOOKUP_SITE", "schule.example");
    test::UrlSink sink;
    QDesktopServices::setUrlHandler("http", &sink, "open");
    TForm2& f = open();
    f.aButtonClick();
    // QDesktopServices keeps only a pointer to the handler, so it has to be removed before sink
    // goes out of scope.
    QDesktopServices::unsetUrlHandler("http");
    EXPECT_EQ(sink.opened, QList<QUrl>{QUrl("http://schule.example/login.shtml#Suchen")});
}

} // namespace
} // namespace mirvel
