#include "form2.h"

namespace mirvel {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Optionen");
    // CustomizeWindowHint drops the default title bar buttons, so title and close button are asked
    // for by name.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(249, 230);
}

} // namespace mirvel
