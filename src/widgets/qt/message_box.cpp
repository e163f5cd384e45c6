#include "qt/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace mirvel {

namespace {
MessageBoxHook& hook() {
    static MessageBoxHook h;
    return h;
}
} // namespace

void setMessageBoxHook(MessageBoxHook h) {
    hook() = std::move(h);
}

void showMessageBox(BoxKind kind, const QString& title, const QString& text) {
    if (hook()) {
        hook()(kind, title, text);
        return;
    }
    // A box that a dialog caused belongs to it: the window manager keeps it
    // above the dialog instead of opening it behind, where the dialog would
    // seem frozen.
    QWidget* owner = qobject_cast<QDialog*>(QApplication::activeWindow());
    QMessageBox box(kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, title,
                    text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace mirvel
