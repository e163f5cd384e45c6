#pragma once

#include "config/settings.h"
#include "notices/notice.h"
#include "qt/file_dialog.h"
#include "theme/style.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace mirvel {

// The options dialog: access values (the plan service's address among
// them), theme, notification mode and auto-save file. Not modal; it fills
// its fields from the settings each time it is shown, lets a picked theme
// and a picked notification mode be tried at once, and hands the edited
// settings back on "Speichern" or Enter.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(const SettingsStore& settings, QWidget* parent = nullptr);

    QLineEdit* schoolEdit;
    QToolButton* lookupButton;
    QLineEdit* userEdit;
    QLineEdit* passwordEdit;
    QLineEdit* classEdit;
    // Where the plan comes from: "Planservice", "Webseite".
    QComboBox* sourceList;
    QLineEdit* serverEdit;
    QPushButton* saveButton;
    QComboBox* themeList;
    QComboBox* notificationList;
    QLineEdit* autoSaveEdit;
    QToolButton* autoSaveButton;

    // Fills the fields from the settings.
    void load();
    // Hands the fields back as settings; a server that is no address is
    // told, and the dialog stays.
    void save();
    // Opens the school lookup page in the desktop's browser.
    void openSchoolLookup();
    void chooseAutoSaveFile();

signals:
    // A theme picked in the list, to be tried before it is saved; a custom
    // theme comes with its file.
    void themePicked(Theme theme, const QString& file);
    // A notification mode picked in the list, to be tried with a test.
    void notificationPicked(NotifyMode mode);
    // The settings as edited, to be stored.
    void saved(const Settings& settings);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void themeChosen();
    // The source chosen in the list; nothing where the stored one names none.
    std::optional<SourceKind> chosenSource() const;
    // The access fields as the source uses them: the plan service's own
    // values in place of empty ones, the school number only where it counts.
    // A field the user typed in keeps what was typed.
    void showAccessFor(std::optional<SourceKind> kind);

    const SettingsStore& settings_;
    QLabel* schoolLabel_ = nullptr;
    FileDialog themeDialog_;
    FileDialog autoSaveDialog_;
};

} // namespace mirvel
