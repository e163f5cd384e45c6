#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace mirvel {

// The update notice: a small tool window beside the main window saying that
// a newer release exists. Closing it only hides it.
class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(QWidget* owner = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Image1;
    QPushButton* Button1;
    QPushButton* Button2;

    // "Downloaden": the download page in the desktop's browser.
    void Button1Click();
    // "kein Bedarf".
    void Button2Click();
};

} // namespace mirvel
