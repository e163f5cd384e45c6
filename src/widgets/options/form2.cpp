/*
 * Carries the option values in a circle between the configuration, the input fields and the
 * running PlanWindow. Each show event runs FormShow, which fills the fields from a fresh
 * ConfigFile. Picking a list entry acts on form1_ at once but stores nothing; Button1Click alone
 * writes to the configuration, then hands the notification mode and auto-save path to form1_ and
 * has it refresh. List positions double as stored values. Button clicks, list choices, Enter and
 * the loading of the fields all run through application_.guarded.
 */
#include "options/form2.h"

#include "config/config_file.h"
#include "core/deployment.h"
#include "core/int_text.h"
#include "core/plan_request.h"
#include "core/theme_file.h"
#include "platform/application.h"
#include "platform/desktop_alert.h"
#include "platform/text.h"
#include "platform/tray_icon.h"
#include "tray/plan_window.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>

namespace mirvel {

namespace {

const QString kHtmlFilter = "HTML-Dateien (*.html *.htm)";

// There is no layout: 113 pixels wide at x = 8 or x = 128 gives two columns, ending at 121 and 241
// inside the 249-pixel dialog.
QLineEdit* edit(QWidget* parent, int x, int y) {
    auto* e = new QLineEdit(parent);
    e->setGeometry(x, y, 113, 21);
    return e;
}

QLabel* label(QWidget* parent, const char* text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// An edit with a button inside its right end.
QToolButton* editButton(QLineEdit* e, int width, const char* text) {
    // As a child of the edit, the button moves and is destroyed with it.
    auto* button = new QToolButton(e);
    button->setText(text);
    button->setCursor(Qt::ArrowCursor);
    button->setFocusPolicy(Qt::NoFocus);
    // One pixel of the edit stays free around the button: with a width of 17 in a 113 by 21 edit
    // it sits at x = 95, y = 1 and is 19 high.
    button->setGeometry(e->width() - width - 1, 1, width, e->height() - 2);
    // Keeps typed text from running underneath the button.
    e->setTextMargins(0, 0, width, 0);
    return button;
}

} // namespace

// Both arguments are kept as references and must outlive the dialog.
TForm2::TForm2(PlanWindow& form1, Application& application)
    : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form1_(form1), application_(application) {
    setWindowTitle("Optionen");
    setFixedSize(249, 230);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    Label1 = label(this, "Schulnummer:", 8, 8);
    a = edit(this, 8, 24);
    aButton = editButton(a, 17, "...");
    Label2 = label(this, "Username:", 8, 56);
    b = edit(this, 8, 72);
    Label3 = label(this, "Passwort:", 8, 104);
    c = edit(this, 8, 120);
    c->setEchoMode(QLineEdit::Password);
    Label4 = label(this, "Klasse:", 8, 152);
    d = edit(this, 8, 168);
    Button1 = new QPushButton("Speichern", this);
    Button1->setGeometry(8, 200, 75, 25);
    // QDialog makes its push buttons auto-default; with that off, Enter is left to the event
    // filter.
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
    Label5 = label(this, "Theme:", 128, 8);
    ThemeBox = new QComboBox(this);
    ThemeBox->setGeometry(128, 24, 113, 21);
    // The position is what gets stored under Key::Theme, so reordering would change the meaning of
    // existing configurations. Position 4 is also tested by number in FormShow and Button1Click.
    ThemeBox->addItems({"Standard", "Blau", "Olivgrün", "Silver", "Laden..."});
    Label6 = label(this, "Benachrichtigung:", 128, 56);
    MsgBox = new QComboBox(this);
    MsgBox->setGeometry(128, 72, 113, 21);
    // The position is stored under Key::F5, copied to FNotifyMode and switched on in MsgBoxChange;
    // all three depend on this order.
    MsgBox->addItems({"keine", "Sprechblase", "Themebox"});
    Label7 = label(this, "Autospeichern:", 128, 104);
    AutoSave = edit(this, 128, 120);
    AutoSaveButton = editButton(AutoSave, 20, "...");

    // Each call puts its second widget behind its first, so the chain has to be built from front
    // to back.
    setTabOrder(b, c);
    setTabOrder(c, d);
    setTabOrder(d, Button1);
    setTabOrder(Button1, ThemeBox);
    setTabOrder(ThemeBox, MsgBox);
    setTabOrder(MsgBox, AutoSave);
    setTabOrder(AutoSave, a);

    OpenTheme.kind = FileDialog::Kind::Open;
    OpenTheme.title = "Theme Laden...";
    OpenTheme.filter = "Theme-Dateien (*.ini)";
    OpenTheme.defaultSuffix = "ini";
    // An installed program brings example themes along; the dialog starts
    // there (or, without them, where it always did).
    OpenTheme.initialPath = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation, "mirvel/themes", QStandardPaths::LocateDirectory);
    AutoSaveDialog.kind = FileDialog::Kind::Save;
    AutoSaveDialog.title = "Automatisch Speichern unter...";
    AutoSaveDialog.filter = kHtmlFilter;
    AutoSaveDialog.defaultSuffix = "html";

    // Key preview: Enter in any field saves.
    for (QWidget* w :
         {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(c),
          static_cast<QWidget*>(d), static_cast<QWidget*>(Button1), static_cast<QWidget*>(ThemeBox),
          static_cast<QWidget*>(MsgBox), static_cast<QWidget*>(AutoSave)})
        w->installEventFilter(this);

    // Turns a member function into a slot that runs inside guarded. The pointer h is captured by
    // value because the parameter is gone by the time a signal arrives.
    auto handler = [this](void (TForm2::*h)()) {
        return [this, h] { application_.guarded([this, h] { (this->*h)(); }); };
    };
    connect(Button1, &QPushButton::clicked, this, handler(&TForm2::Button1Click));
    // The activated signal comes only from a choice by the user, so setCurrentIndex in FormShow
    // starts no preview. It also comes when the same entry is picked again, which lets "Laden..."
    // open its file dialog repeatedly.
    connect(ThemeBox, &QComboBox::activated, this, handler(&TForm2::ThemeBoxChange));
    connect(MsgBox, &QComboBox::activated, this, handler(&TForm2::MsgBoxChange));
    connect(aButton, &QToolButton::clicked, this, handler(&TForm2::aButtonClick));
    connect(AutoSaveButton, &QToolButton::clicked, this, handler(&TForm2::AutoSaveButtonClick));
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres on the whole screen: at 1920 by 1080 from the origin, (959, 539) less the dialog's
    // own centre (124, 114) gives (835, 425).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    application_.guarded([this] { FormShow(); });
}

void TForm2::FormShow() {
    ConfigFile config;
    std::int32_t school = config.readInt(Key::School);
    // An index outside a list selects nothing: the list shows empty.
    const std::int32_t theme = config.readInt(Key::Theme);
    // With five entries 0 to 4 are accepted; a stored 7 becomes -1. The file name below is chosen
    // by the resulting index, so this has to come first.
    ThemeBox->setCurrentIndex(theme >= 0 && theme < ThemeBox->count() ? theme : -1);
    OpenTheme.fileName =
        ThemeBox->currentIndex() == 4 ? fromBytes(config.readText(Key::MyTheme)) : QString();
    const std::int32_t mode = config.readInt(Key::F5);
    MsgBox->setCurrentIndex(mode >= 0 && mode < MsgBox->count() ? mode : -1);
    AutoSave->setText(fromBytes(config.readText(Key::Auto)));

    // Empty values show their defaults.
    if (school == -1)
        school = parseIntText(spec(Key::School).emptyFallback).value_or(-1);
    // A stored -1 counts as empty and is replaced by the number in the fallback text; if that does
    // not parse either, the field shows -1.
    a->setText(QString::number(school));
    b->setText(fromBytes(config.readTextOrFallback(Key::User)));
    c->setText(fromBytes(config.readTextOrFallback(Key::Pwd)));
    d->setText(fromBytes(config.readTextOrFallback(Key::Class)));
    // The tab order starts with the user name; the school number comes last.
    b->setFocus();
}

// Reached from the button and from Enter. Hiding first takes the dialog off the screen before the
// storing and the refresh begin.
void TForm2::Button1Click() {
    hide();
    const auto school = parseIntText(toBytes(a->text()));
    ConfigFile config;
    // Text that is no number leaves the stored school number untouched.
    if (school)
        config.writeInt(Key::School, *school);
    config.writeText(Key::User, toBytes(b->text()));
    config.writeText(Key::Pwd, toBytes(c->text()));
    config.writeText(Key::Class, toBytes(d->text()));
    config.writeInt(Key::Theme, ThemeBox->currentIndex());
    // A theme file is remembered only together with the "Laden..." entry; any other choice empties
    // the stored name.
    config.writeText(Key::MyTheme,
                     ThemeBox->currentIndex() == 4 ? toBytes(OpenTheme.fileName) : "");
    config.writeInt(Key::F5, MsgBox->currentIndex());
    // With nothing selected the configuration receives -1, while the cast makes it 255 here.
    form1_.FNotifyMode = static_cast<std::uint8_t>(MsgBox->currentIndex());
    config.writeText(Key::Auto, toBytes(AutoSave->text()));
    form1_.FAutoSavePath = toBytes(AutoSave->text());
    // Comes after the writes and both assignments, so the refresh finds the new values.
    form1_.Aktualisieren1Click();
    close();
}

void TForm2::ThemeBoxChange() {
    const auto theme = themeOfIndex(ThemeBox->currentIndex());
    if (!theme)
        return;
    if (*theme != Theme::nptCustom) {
        form1_.StyleManager1.setTheme(*theme);
        return;
    }
    // Cancelling changes nothing, not even the remembered file name.
    const auto chosen = OpenTheme.Execute(this);
    if (!chosen)
        return;
    form1_.StyleManager1.setTheme(Theme::nptCustom);
    form1_.ThemeLaden(*chosen);
}

// Both kinds of notification are cleared first, so switching quickly leaves only the sample of the
// latest choice; "keine" just clears.
void TForm2::MsgBoxChange() {
    form1_.JvTrayIcon1->SprechblasenEntfernen();
    form1_.DesktopAlert->AlertAusblenden();
    switch (MsgBox->currentIndex()) {
    case 1:
        form1_.JvTrayIcon1->SprechblaseAnzeigen(
            "Testnachricht",
            "Lorem ipsum nec te falli epicuri ullamcorper. In aeque abhorreant vis, nam mutat "
            "aliquyam at, oratio sententiae ex vel sea.",
            0, 5000, false);
        break;
    case 2:
        form1_.DesktopAlert->setHeaderText("Testnachricht");
        form1_.DesktopAlert->setMessageText(
            "Lorem ipsum debitis salutandi vis ei. No delectus forensibus vel. His ex assum "
            "mediocrem, possit conclusionemque duo an, at posse.");
        form1_.DesktopAlert->AlertAnzeigen();
        break;
    default:
        break;
    }
}

void TForm2::aButtonClick() {
    const std::string site = withHttpPrefix(deploymentSetting(Deployment::LookupSite));
    // The part after # is a fragment, which takes the browser to that place on the page.
    QDesktopServices::openUrl(QUrl(fromBytes(site + "/login.shtml#Suchen")));
}

void TForm2::AutoSaveButtonClick() {
    const QFileInfo current(AutoSave->text());
    // With an empty field the dialog keeps the folder and name it already had.
    if (!AutoSave->text().isEmpty()) {
        AutoSaveDialog.initialPath = current.absolutePath();
        AutoSaveDialog.fileName = current.absoluteFilePath();
    }
    // A relative name would depend on the working directory of a later run, so the absolute path
    // goes into the field. It is stored only on saving.
    if (const auto chosen = AutoSaveDialog.Execute(this))
        AutoSave->setText(QFileInfo(*chosen).absoluteFilePath());
}

bool TForm2::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key, Key_Enter the one on the keypad. Returning true keeps the
        // press from the field; all other events pass through.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            application_.guarded([this] { Button1Click(); });
            return true;
        }
    }
    return false;
}

// Handles keys that reach the dialog itself, such as those a child left unhandled. Whatever is not
// Enter goes to QDialog, where Escape closes the dialog.
void TForm2::keyPressEvent(QKeyEvent* event) {
    if (eventFilter(this, event))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace mirvel
