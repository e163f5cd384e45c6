#include "tray/in_window_menu.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace mirvel {

InWindowMenu::InWindowMenu(QWidget& window, QMenu& items)
    : QObject(&window), window_(window), items_(items), drawn_(new QMenu(&window)) {
    drawn_->setObjectName("menuInWindow");
    drawn_->setWindowFlags(Qt::Widget);
    drawn_->hide();
    // A popup closes itself when an item is chosen; a menu inside a window
    // has to be closed, also for a choice in its submenus.
    connect(drawn_, &QMenu::triggered, this, &InWindowMenu::close);
}

void InWindowMenu::openAt(QPoint inWindow) {
    // The items may have changed since the last time; they are shared, not
    // copied, so a choice here is the same choice as in the tray's menu.
    for (QAction* item : drawn_->actions())
        drawn_->removeAction(item);
    drawn_->addActions(items_.actions());
    drawn_->adjustSize();
    const QSize room = window_.size() - drawn_->size();
    drawn_->move(std::clamp(inWindow.x(), 0, std::max(0, room.width())),
                 std::clamp(inWindow.y(), 0, std::max(0, room.height())));
    // A click anywhere else in the window closes it, as outside a popup.
    qApp->installEventFilter(this);
    drawn_->show();
    drawn_->raise();
    drawn_->setFocus(Qt::PopupFocusReason);
    for (QAction* item : drawn_->actions()) {
        if (!item->isSeparator() && item->isEnabled() && item->isVisible()) {
            drawn_->setActiveAction(item);
            break;
        }
    }
}

void InWindowMenu::close() {
    drawn_->hide();
}

bool InWindowMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == drawn_ && event->type() == QEvent::Hide) {
        qApp->removeEventFilter(this);
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    auto* pressed = static_cast<QWidget*>(watched);
    // A submenu is a popup window of its own and closes this one itself
    // when an item is chosen in it.
    if (pressed->window() == &window_ && pressed != drawn_ && !drawn_->isAncestorOf(pressed))
        close();
    return false;
}

} // namespace mirvel
