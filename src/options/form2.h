#pragma once

#include <QDialog>

namespace mirvel {

// The options dialog: a tool window with only a close button, always on top,
// without a taskbar entry. It lives from start-up to the end.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};

} // namespace mirvel
