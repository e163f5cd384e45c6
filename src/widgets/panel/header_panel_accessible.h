#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace mirvel {

class HeaderPanel;

// What a screen reader finds of the panel: its header's two painted
// buttons, the caption that opens the menu and the close button, as buttons
// of their own with names, places and a press action.
class HeaderPanelAccessible : public QAccessibleWidget {
public:
    explicit HeaderPanelAccessible(HeaderPanel* panel);
    ~HeaderPanelAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

    // For QAccessible::installFactory: the interface for a HeaderPanel.
    static QAccessibleInterface* create(const QString& className, QObject* object);

private:
    HeaderPanel* panel() const;

    // The buttons' interfaces are registered with Qt's cache by id, as
    // objects of no QObject of their own, and deleted with the panel's.
    mutable QHash<int, QAccessible::Id> buttons_;
};

} // namespace mirvel
