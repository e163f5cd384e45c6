#include "options/options_dialog.h"

#include "config/deployment.h"
#include "config/keys.h"
#include "net/service_address.h"
#include "qt/application.h"
#include "qtcore/text.h"
#include "service/plan_request.h"
#include "text/int_text.h"
#include "theme/theme_file.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mirvel {

namespace {

const QString kHtmlFilter = "HTML-Dateien (*.html *.htm)";

// The fields' width as designed, at an 8-point sans font; a larger font
// widens them alike, so that what they show keeps its room.
constexpr int kDesignedFieldWidth = 113;

int fieldWidthFor(const QFont& font) {
    QFont designed(font);
    designed.setPointSizeF(8);
    const double scale =
        double(QFontMetrics(font).height()) / std::max(1, QFontMetrics(designed).height());
    return std::max(kDesignedFieldWidth, int(std::lround(kDesignedFieldWidth * scale)));
}

// A field under its label; the label names the field for a screen reader
// too (a list would otherwise be named by the entry it shows).
QVBoxLayout* labelled(QWidget* field, const char* text) {
    auto* label = new QLabel(text);
    label->setBuddy(field);
    field->setAccessibleName(QString(text).chopped(1));
    auto* pair = new QVBoxLayout;
    pair->setSpacing(2);
    pair->addWidget(label);
    pair->addWidget(field);
    return pair;
}

// A button inside the field's right end; placed again whenever the field
// changes its size (placeEditButton).
QToolButton* editButton(QLineEdit* e, const char* text) {
    auto* button = new QToolButton(e);
    button->setText(text);
    button->setCursor(Qt::ArrowCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(QStringLiteral("Alt+Pfeil nach unten"));
    return button;
}

void placeEditButton(QLineEdit* e, QToolButton* button) {
    const int width = std::max(17, button->fontMetrics().horizontalAdvance(button->text()) + 6);
    button->setGeometry(e->width() - width - 1, 1, width, e->height() - 2);
    e->setTextMargins(0, 0, width, 0);
}

} // namespace

OptionsDialog::OptionsDialog(const SettingsStore& settings, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settings_(settings) {
    setWindowTitle("Optionen");
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    schoolEdit = new QLineEdit;
    lookupButton = editButton(schoolEdit, "...");
    userEdit = new QLineEdit;
    passwordEdit = new QLineEdit;
    passwordEdit->setEchoMode(QLineEdit::Password);
    classEdit = new QLineEdit;
    saveButton = new QPushButton("Speichern");
    saveButton->setAutoDefault(false);
    saveButton->setDefault(false);
    themeList = new QComboBox;
    themeList->addItems({"Standard", "Blau", "Olivgrün", "Silver", "Laden..."});
    notificationList = new QComboBox;
    notificationList->addItems({"keine", "Sprechblase", "Themebox", "Sprechblase (nur Änderungen)",
                                "Themebox (nur Änderungen)"});
    // The box keeps the fields' width; its list and tooltips show the longer
    // names whole.
    notificationList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    notificationList->setMinimumContentsLength(8);
    for (int i = 0; i < notificationList->count(); ++i)
        notificationList->setItemData(i, notificationList->itemText(i), Qt::ToolTipRole);
    notificationList->view()->setMinimumWidth(notificationList->view()->sizeHintForColumn(0) + 8);
    autoSaveEdit = new QLineEdit;
    autoSaveButton = editButton(autoSaveEdit, "...");
    // The plan service: empty for the one the program came with.
    serverEdit = new QLineEdit;
    serverEdit->setPlaceholderText(QStringLiteral("vorgegeben"));

    // Two columns of labelled fields, the button below them; it grows with
    // the desktop's font and never cuts a label.
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setContentsMargins(8, 8, 8, 5);
    grid->setHorizontalSpacing(7);
    grid->setVerticalSpacing(11);
    const int fieldWidth = fieldWidthFor(font());
    const std::pair<QWidget*, const char*> left[] = {{schoolEdit, "Schulnummer:"},
                                                     {userEdit, "Username:"},
                                                     {passwordEdit, "Passwort:"},
                                                     {classEdit, "Klasse:"}};
    const std::pair<QWidget*, const char*> right[] = {{themeList, "Theme:"},
                                                      {notificationList, "Benachrichtigung:"},
                                                      {autoSaveEdit, "Autospeichern:"},
                                                      {serverEdit, "Server:"}};
    for (int row = 0; row < 4; ++row)
        for (const auto& [column, field] : {std::pair{0, left[row]}, std::pair{1, right[row]}}) {
            field.first->setFixedWidth(fieldWidth);
            grid->addLayout(labelled(field.first, field.second), row, column, Qt::AlignTop);
        }
    grid->addWidget(saveButton, 4, 0, Qt::AlignLeft);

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
    const Settings& s = settings_.settings();
    // Where a value is empty the plan service asks with its own, and the
    // dialog shows that.
    const AccessValues shown = serviceAccess(s.access);
    std::int32_t school = parseIntText(s.access.school).value_or(-1);
    if (school == -1)
        school = parseIntText(spec(Key::School).emptyFallback).value_or(-1);
    // An index outside a list selects nothing: the list shows empty.
    auto select = [](QComboBox* list, std::int32_t index) {
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    };
    select(themeList, s.theme ? themeListIndex(*s.theme) : -1);
    themeDialog_.fileName = fromBytes(s.themeFile);
    const auto mode = listedNotifyMode(s.notifyMode);
    select(notificationList, mode ? static_cast<std::int32_t>(*mode) : -1);
    autoSaveEdit->setText(fromBytes(s.autoSavePath));
    schoolEdit->setText(QString::number(school));
    userEdit->setText(fromBytes(shown.user));
    passwordEdit->setText(fromBytes(shown.password));
    classEdit->setText(fromBytes(shown.schoolClass));
    serverEdit->setText(fromBytes(s.access.server));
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
    Settings s = settings_.settings();
    s.access.school = toBytes(schoolEdit->text());
    s.access.user = toBytes(userEdit->text());
    s.access.password = toBytes(passwordEdit->text());
    s.access.schoolClass = toBytes(classEdit->text());
    s.access.server = server;
    s.theme = themeOfIndex(themeList->currentIndex());
    s.themeFile = toBytes(themeDialog_.fileName);
    const auto mode = listedNotifyMode(notificationList->currentIndex());
    s.notifyMode = mode ? static_cast<std::int32_t>(*mode) : -1;
    s.autoSavePath = toBytes(autoSaveEdit->text());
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
    if (event->type() == QEvent::Resize) {
        if (watched == schoolEdit)
            placeEditButton(schoolEdit, lookupButton);
        else if (watched == autoSaveEdit)
            placeEditButton(autoSaveEdit, autoSaveButton);
    }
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
