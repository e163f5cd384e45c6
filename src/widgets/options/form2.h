#pragma once

#include "platform/file_dialog.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace mirvel {

class Application;
class PlanWindow;

// The options dialog: access values, theme, notification mode and auto-save
// file. Not modal; it reloads its fields from the configuration each time it
// is shown, previews a picked theme and a picked notification mode at once,
// and stores everything on "Speichern" or Enter.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    TForm2(PlanWindow& form1, Application& application);

    QLabel* Label1;
    QLineEdit* a;
    QToolButton* aButton;
    QLabel* Label2;
    QLineEdit* b;
    QLabel* Label3;
    QLineEdit* c;
    QLabel* Label4;
    QLineEdit* d;
    QPushButton* Button1;
    QLabel* Label5;
    QComboBox* ThemeBox;
    QLabel* Label6;
    QComboBox* MsgBox;
    QLabel* Label7;
    QLineEdit* AutoSave;
    QToolButton* AutoSaveButton;
    FileDialog OpenTheme;
    FileDialog AutoSaveDialog;

    void FormShow();
    void Button1Click();
    void ThemeBoxChange();
    void MsgBoxChange();
    void aButtonClick();
    void AutoSaveButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PlanWindow& form1_;
    Application& application_;
};

} // namespace mirvel
