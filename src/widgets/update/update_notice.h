#pragma once

#include "slide/slide.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace mirvel {

// The download page in the desktop's browser.
void openDownloadPage();

// The update notice: a small tool window beside the main window saying that
// a newer release exists; where the compositor places windows, a small
// ordinary window where it puts it. Closing it only hides it.
class UpdateNotice : public QWidget {
    Q_OBJECT
public:
    explicit UpdateNotice(WindowPlacement placement = WindowPlacement::Slide,
                          QWidget* owner = nullptr);

    // The message as one text, so that a screen reader reads it whole;
    // wrapped into its three lines where the font allows.
    QLabel* message;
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
