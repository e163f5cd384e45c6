#include "options/options_dialog.h"

#include "config/deployment.h"
#include "net/service_address.h"
#include "qt/application.h"
#include "qtcore/text.h"
#include "text/int_text.h"
#include "theme/theme_file.h"

#include <QAbstractItemView>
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
#include <stdexcept>

namespace mirvel {

namespace {

const QString kHtmlFilter = "HTML-Dateien (*.html *.htm)";

QLineEdit* edit(QWidget* parent, int x, int y) {
    auto* e = new QLineEdit(parent);
    e->setGeometry(x, y, 113, 21);
    return e;
}

// The label above a field, and the field's name for a screen reader (a
// list would otherwise be named by the entry it shows).
void label(QWidget* field, const char* text, int x, int y) {
    auto* l = new QLabel(text, field->parentWidget());
    l->move(x, y);
    l->adjustSize();
    l->setBuddy(field);
    field->setAccessibleName(QString(text).chopped(1));
}

// An edit with a button inside its right end.
QToolButton* editButton(QLineEdit* e, int width, const char* text) {
    auto* button = new QToolButton(e);
    button->setText(text);
    button->setCursor(Qt::ArrowCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(QStringLiteral("Alt+Pfeil nach unten"));
    button->setGeometry(e->width() - width - 1, 1, width, e->height() - 2);
    e->setTextMargins(0, 0, width, 0);
    return button;
}

} // namespace

OptionsDialog::OptionsDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle("Optionen");
    setFixedSize(249, 230);
    // The geometry is laid out for an 8-point sans font; the desktop's own
    // font, often larger, would cut the labels.
    QFont designed(QStringLiteral("Sans Serif"), 8);
    designed.setStyleHint(QFont::SansSerif);
    setFont(designed);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    schoolEdit = edit(this, 8, 24);
    label(schoolEdit, "Schulnummer:", 8, 8);
    lookupButton = editButton(schoolEdit, 17, "...");
    userEdit = edit(this, 8, 72);
    label(userEdit, "Username:", 8, 56);
    passwordEdit = edit(this, 8, 120);
    label(passwordEdit, "Passwort:", 8, 104);
    passwordEdit->setEchoMode(QLineEdit::Password);
    classEdit = edit(this, 8, 168);
    label(classEdit, "Klasse:", 8, 152);
    saveButton = new QPushButton("Speichern", this);
    saveButton->setGeometry(8, 200, 75, 25);
    saveButton->setAutoDefault(false);
    saveButton->setDefault(false);
    themeList = new QComboBox(this);
    label(themeList, "Theme:", 128, 8);
    themeList->setGeometry(128, 24, 113, 21);
    themeList->addItems({"Standard", "Blau", "Olivgrün", "Silver", "Laden..."});
    notificationList = new QComboBox(this);
    label(notificationList, "Benachrichtigung:", 128, 56);
    notificationList->setGeometry(128, 72, 113, 21);
    notificationList->addItems({"keine", "Sprechblase", "Themebox", "Sprechblase (nur Änderungen)",
                                "Themebox (nur Änderungen)"});
    // The box keeps its designed width; its list and tooltips show the
    // longer names whole.
    for (int i = 0; i < notificationList->count(); ++i)
        notificationList->setItemData(i, notificationList->itemText(i), Qt::ToolTipRole);
    notificationList->view()->setMinimumWidth(notificationList->view()->sizeHintForColumn(0) + 8);
    autoSaveEdit = edit(this, 128, 120);
    label(autoSaveEdit, "Autospeichern:", 128, 104);
    autoSaveButton = editButton(autoSaveEdit, 20, "...");
    // The plan service: empty for the one the program came with.
    serverEdit = edit(this, 128, 168);
    label(serverEdit, "Server:", 128, 152);
    serverEdit->setPlaceholderText(QStringLiteral("vorgegeben"));

    setTabOrder(userEdit, passwordEdit);
    setTabOrder(passwordEdit, classEdit);
    setTabOrder(classEdit, saveButton);
    setTabOrder(saveButton, themeList);
    setTabOrder(themeList, notificationList);
    setTabOrder(notificationList, autoSaveEdit);
    setTabOrder(autoSaveEdit, serverEdit);
    setTabOrder(serverEdit, schoolEdit);

    themeDialog_.kind = FileDialog::Kind::Open;
    themeDialog_.title = "Theme Laden...";
    themeDialog_.filter = "Theme-Dateien (*.ini)";
    themeDialog_.defaultSuffix = "ini";
    // An installed program brings example themes along; the dialog starts
    // there (or, without them, where it always did).
    themeDialog_.initialPath = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation, "mirvel/themes", QStandardPaths::LocateDirectory);
    autoSaveDialog_.kind = FileDialog::Kind::Save;
    autoSaveDialog_.title = "Automatisch Speichern unter...";
    autoSaveDialog_.filter = kHtmlFilter;
    autoSaveDialog_.defaultSuffix = "html";

    // Key preview: Enter in any field saves.
    for (QWidget* w :
         std::initializer_list<QWidget*>{schoolEdit, userEdit, passwordEdit, classEdit, saveButton,
                                         themeList, notificationList, autoSaveEdit, serverEdit})
        w->installEventFilter(this);

    auto handler = [this](void (OptionsDialog::*h)()) {
        return [this, h] { guarded([this, h] { (this->*h)(); }); };
    };
    connect(saveButton, &QPushButton::clicked, this, handler(&OptionsDialog::save));
    connect(themeList, &QComboBox::activated, this, handler(&OptionsDialog::themeChosen));
    connect(notificationList, &QComboBox::activated, this,
            [this](int index) { emit notificationPicked(notifyModeOf(index)); });
    connect(lookupButton, &QToolButton::clicked, this, handler(&OptionsDialog::openSchoolLookup));
    connect(autoSaveButton, &QToolButton::clicked, this,
            handler(&OptionsDialog::chooseAutoSaveFile));
}

void OptionsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restoring the minimised dialog is no new showing: what the user typed
    // stays, and so does the place.
    if (event->spontaneous())
        return;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    guarded([this] { load(); });
}

void OptionsDialog::load() {
    const Settings s = readSettings();
    // An index outside a list selects nothing: the list shows empty.
    auto select = [](QComboBox* list, std::int32_t index) {
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    };
    select(themeList, s.theme ? themeListIndex(*s.theme) : -1);
    themeDialog_.fileName = fromBytes(s.themeFile);
    select(notificationList, s.notifyMode ? static_cast<std::int32_t>(*s.notifyMode) : -1);
    autoSaveEdit->setText(fromBytes(s.autoSavePath));
    schoolEdit->setText(QString::number(s.school.value_or(-1)));
    userEdit->setText(fromBytes(s.user));
    passwordEdit->setText(fromBytes(s.password));
    classEdit->setText(fromBytes(s.schoolClass));
    serverEdit->setText(fromBytes(s.server));
    // The tab order starts with the user name; the school number comes last.
    userEdit->setFocus();
}

void OptionsDialog::save() {
    // A server that is no address is told, and the dialog stays with what
    // was typed.
    const std::string server = toBytes(serverEdit->text());
    if (!serviceAddress(server))
        throw std::runtime_error(serviceAddressError(server));
    hide();
    Settings s;
    s.school = parseIntText(toBytes(schoolEdit->text()));
    s.user = toBytes(userEdit->text());
    s.password = toBytes(passwordEdit->text());
    s.schoolClass = toBytes(classEdit->text());
    s.server = server;
    s.theme = themeOfIndex(themeList->currentIndex());
    s.themeFile = toBytes(themeDialog_.fileName);
    s.notifyMode = listedNotifyMode(notificationList->currentIndex());
    s.autoSavePath = toBytes(autoSaveEdit->text());
    writeSettings(s);
    emit saved(s);
    close();
}

void OptionsDialog::themeChosen() {
    const auto theme = themeOfIndex(themeList->currentIndex());
    if (!theme)
        return;
    if (*theme != Theme::Custom) {
        emit themePicked(*theme, {});
        return;
    }
    // Cancelling changes nothing, not even the remembered file name.
    if (const auto chosen = themeDialog_.choose(this))
        emit themePicked(Theme::Custom, *chosen);
}

void OptionsDialog::openSchoolLookup() {
    const std::string site = withHttpPrefix(deploymentSetting(Deployment::LookupSite));
    QDesktopServices::openUrl(QUrl(fromBytes(site + "/login.shtml#Suchen")));
}

void OptionsDialog::chooseAutoSaveFile() {
    const QFileInfo current(autoSaveEdit->text());
    if (!autoSaveEdit->text().isEmpty()) {
        autoSaveDialog_.initialPath = current.absolutePath();
        autoSaveDialog_.fileName = current.absoluteFilePath();
    }
    if (const auto chosen = autoSaveDialog_.choose(this))
        autoSaveEdit->setText(QFileInfo(*chosen).absoluteFilePath());
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            guarded([this] { save(); });
            return true;
        }
        // The "..." buttons take no focus; Alt+Down in their field presses
        // them, as it opens a combo box's list.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
            if (watched == schoolEdit)
                lookupButton->click();
            else if (watched == autoSaveEdit)
                autoSaveButton->click();
            else
                return false;
            return true;
        }
    }
    return false;
}

void OptionsDialog::keyPressEvent(QKeyEvent* event) {
    if (eventFilter(this, event))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace mirvel
