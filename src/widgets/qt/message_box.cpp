#include "qt/message_box.h"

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
    QMessageBox box(kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, title,
                    text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace mirvel
