#pragma once

#include <QObject>
#include <QPoint>

class QMenu;
class QWidget;

namespace mirvel {

// The window's menu drawn inside the window instead of as a window of its
// own. A Wayland compositor makes a menu a popup of its window only when it
// follows the user's own click or key in that window; the menu a panel asks
// for over the bus follows neither, and the compositor would place it as a
// separate window wherever it likes.
class InWindowMenu : public QObject {
    Q_OBJECT
public:
    // Offers the items of `items`, which stay the one set the window has:
    // their texts, marks and submenus are those of the tray's menu.
    InWindowMenu(QWidget& window, QMenu& items);

    // Opens at `inWindow`, moved as far as needed to lie wholly inside the
    // window, with the keyboard on its first item.
    void openAt(QPoint inWindow);
    void close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QMenu& items_;
    QMenu* drawn_;
};

} // namespace mirvel
