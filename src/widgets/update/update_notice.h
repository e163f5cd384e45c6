#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace mirvel {

// The update notice: a small tool window beside the main window saying that
// a newer release exists. Closing it only hides it.
class UpdateNotice : public QWidget {
    Q_OBJECT
public:
    explicit UpdateNotice(QWidget* owner = nullptr);

    // The message, one line each.
    QLabel* lines[3];
    QLabel* icon;
    QPushButton* downloadButton;
    QPushButton* dismissButton;

    // "Downloaden": the download page in the desktop's browser.
    void download();
    // "kein Bedarf".
    void dismiss();

signals:
    // The user said "kein Bedarf".
    void declined();
};

} // namespace mirvel
