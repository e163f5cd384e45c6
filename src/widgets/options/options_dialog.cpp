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
// too (a list would otherwise be named by the entry it shows), and its
// underlined letter with Alt reaches the field.
QVBoxLayout* labelled(QWidget* field, const char* text) {
    auto* label = new QLabel(text);
    label->setBuddy(field);
    field->setAccessibleName(QString(text).remove('&').chopped(1));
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
    saveButton = new QPushButton("&Speichern");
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
    sourceList = new QComboBox;
    // In the order of SourceKind.
    sourceList->addItems({"Planservice", "Webseite", "WebUntis", "Indiware mobil"});
    // The plan service (empty: the one the program came with), or the
    // addresses of the school's plan pages.
    serverEdit = new QLineEdit;

    // Two columns of labelled fields, the button below them; it grows with
    // the desktop's font and never cuts a label.
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setContentsMargins(8, 8, 8, 5);
    grid->setHorizontalSpacing(7);
    grid->setVerticalSpacing(11);
    const int fieldWidth = fieldWidthFor(font());
    const std::pair<QWidget*, const char*> left[] = {{schoolEdit, "Sc&hulnummer:"},
                                                     {userEdit, "&Username:"},
                                                     {passwordEdit, "&Passwort:"},
                                                     {classEdit, "&Klasse:"}};
    const std::pair<QWidget*, const char*> right[] = {{themeList, "&Theme:"},
                                                      {notificationList, "&Benachrichtigung:"},
                                                      {autoSaveEdit, "&Autospeichern:"},
                                                      {sourceList, "&Quelle:"},
                                                      {serverEdit, "Se&rver:"}};
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < (column ? 5 : 4); ++row) {
            const auto& [field, text] = column ? right[row] : left[row];
            field->setFixedWidth(fieldWidth);
            QVBoxLayout* pair = labelled(field, text);
            grid->addLayout(pair, row, column, Qt::AlignTop);
            if (field == schoolEdit)
                schoolLabel_ = qobject_cast<QLabel*>(pair->itemAt(0)->widget());
        }
    grid->addWidget(saveButton, 4, 0, Qt::AlignLeft | Qt::AlignBottom);

    setTabOrder(userEdit, passwordEdit);
    setTabOrder(passwordEdit, classEdit);
    setTabOrder(classEdit, saveButton);
    setTabOrder(saveButton, themeList);
    setTabOrder(themeList, notificationList);
    setTabOrder(notificationList, autoSaveEdit);
    setTabOrder(autoSaveEdit, sourceList);
    setTabOrder(sourceList, serverEdit);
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
    for (QWidget* w : std::initializer_list<QWidget*>{schoolEdit, userEdit, passwordEdit, classEdit,
                                                      saveButton, themeList, notificationList,
                                                      autoSaveEdit, sourceList, serverEdit})
        w->installEventFilter(this);

    auto handler = [this](void (OptionsDialog::*h)()) {
        return [this, h] { guarded([this, h] { (this->*h)(); }); };
    };
    connect(saveButton, &QPushButton::clicked, this, handler(&OptionsDialog::save));
    connect(themeList, &QComboBox::activated, this, handler(&OptionsDialog::themeChosen));
    connect(sourceList, &QComboBox::activated, this, [this] { showAccessFor(chosenSource()); });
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

std::optional<SourceKind> OptionsDialog::chosenSource() const {
    const int index = sourceList->currentIndex();
    if (index < 0 || index > static_cast<int>(SourceKind::Indiware))
        return std::nullopt;
    return static_cast<SourceKind>(index);
}

void OptionsDialog::showAccessFor(std::optional<SourceKind> kind) {
    const AccessSettings& stored = settings_.settings().access;
    const bool service = kind == SourceKind::Service;
    // Where a value is empty the plan service asks with its own, and the
    // dialog shows that; other sources send nothing in its place.
    const AccessValues shown =
        service ? serviceAccess(stored)
                : AccessValues{stored.school, stored.user, stored.password, stored.schoolClass};
    std::int32_t school = parseIntText(stored.school).value_or(-1);
    if (school == -1)
        school = parseIntText(spec(Key::School).emptyFallback).value_or(-1);
    auto show = [](QLineEdit* edit, const QString& text) {
        if (!edit->isModified())
            edit->setText(text);
    };
    show(schoolEdit, service ? QString::number(school) : fromBytes(stored.school));
    show(userEdit, fromBytes(shown.user));
    // A stored password that cannot be read is asked for anew, never shown
    // as the service's own in its place; it stays stored until one is typed.
    const bool unreadable = !stored.passwordProblem.empty();
    show(passwordEdit, unreadable ? QString() : fromBytes(shown.password));
    passwordEdit->setPlaceholderText(unreadable ? QStringLiteral("bitte neu eingeben") : QString());
    passwordEdit->setToolTip(unreadable ? fromBytes(stored.passwordProblem) : QString());
    show(classEdit, fromBytes(shown.schoolClass));
    // What the fields mean follows the source: the school is WebUntis'
    // name for it, Indiware's and the plan service's number; the pages know
    // none.
    const bool webUntis = kind == SourceKind::WebUntis;
    schoolLabel_->setText(webUntis ? QStringLiteral("Sc&hule:") : QStringLiteral("Sc&hulnummer:"));
    schoolEdit->setAccessibleName(webUntis ? QStringLiteral("Schule")
                                           : QStringLiteral("Schulnummer"));
    schoolEdit->setEnabled(kind != SourceKind::Page);
    schoolLabel_->setEnabled(schoolEdit->isEnabled());
    lookupButton->setVisible(service || !kind);
    const char* placeholder = "vorgegeben";
    const char* tip = "";
    if (kind == SourceKind::Page) {
        placeholder = "https://schule.de/plan/subst_001.htm";
        tip = "Die erste Seite des Plans; mehrere Adressen durch Leerzeichen getrennt";
    } else if (webUntis) {
        placeholder = "https://schule.webuntis.com";
        tip = "Die Adresse der WebUntis-Anmeldeseite, ohne den Teil nach dem Namen";
    } else if (kind == SourceKind::Indiware) {
        placeholder = "stundenplan24.de";
        tip = "Leer: www.stundenplan24.de unter der Schulnummer";
    }
    serverEdit->setPlaceholderText(QString::fromUtf8(placeholder));
    serverEdit->setToolTip(QString::fromUtf8(tip));
}

void OptionsDialog::load() {
    const Settings& s = settings_.settings();
    // An index outside a list selects nothing: the list shows empty.
    auto select = [](QComboBox* list, std::int32_t index) {
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    };
    select(themeList, s.theme ? themeListIndex(*s.theme) : -1);
    themeDialog_.fileName = fromBytes(s.themeFile);
    const auto mode = listedNotifyMode(s.notifyMode);
    select(notificationList, mode ? static_cast<std::int32_t>(*mode) : -1);
    autoSaveEdit->setText(fromBytes(s.autoSavePath));
    const std::optional<SourceKind> kind = sourceKindOf(s.access.source);
    select(sourceList, kind ? static_cast<std::int32_t>(*kind) : -1);
    for (QLineEdit* edit : {schoolEdit, userEdit, passwordEdit, classEdit})
        edit->setModified(false);
    showAccessFor(kind);
    serverEdit->setText(fromBytes(s.access.server));
    // The tab order starts with the user name; the school number comes last.
    userEdit->setFocus();
}

void OptionsDialog::save() {
    Settings s = settings_.settings();
    // A source the stored value names none of stays as it was.
    if (const std::optional<SourceKind> kind = chosenSource())
        s.access.source = std::string(sourceKeyOf(*kind));
    s.access.server = toBytes(serverEdit->text());
    // A server that is no address is told, and the dialog stays with what
    // was typed.
    if (!serverToStore(s.access))
        throw std::runtime_error(serverError(s.access));
    hide();
    s.access.school = toBytes(schoolEdit->text());
    s.access.user = toBytes(userEdit->text());
    s.access.password = toBytes(passwordEdit->text());
    s.access.schoolClass = toBytes(classEdit->text());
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
