/*
 * Presents the two painted header buttons to assistive technology as children 0 and 1 of the
 * panel's interface, ahead of the panel's real child widgets. A button's interface is made when
 * first asked for, registered with Qt and remembered by id, so later requests return the same
 * object. Names, places, states and actions go to the HeaderPanel at the moment of the call, so no
 * copy has to be kept in step.
 */
#include "panel/header_panel_accessible.h"

#include "panel/header_panel.h"

#include <QPointer>

namespace mirvel {

namespace {

// The values double as child indexes: child() casts an index to Button, and
// HeaderPanel::setFocused asks for 0 and 1. Reordering them would swap the buttons.
enum class Button { Caption, Close };
constexpr int kButtons = 2;

class PanelButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PanelButtonAccessible(HeaderPanel* panel, Button button) : panel_(panel), button_(button) {}

    bool isValid() const override { return panel_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return panel_ ? panel_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(panel_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        // Only the name is answered; descriptions, values and the rest stay empty.
        if (!panel_ || kind != QAccessible::Name)
            return {};
        return button_ == Button::Caption ? panel_->caption() : QStringLiteral("Schließen");
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!panel_)
            return {};
        const QRect local =
            button_ == Button::Caption ? panel_->captionButtonRect() : panel_->closeButtonRect();
        // Assistive technology expects screen coordinates, while the panel's rectangles are
        // relative to the widget.
        return QRect(panel_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        return button_ == Button::Caption ? QAccessible::ButtonMenu : QAccessible::Button;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        // Once the panel is gone, the button reports itself invisible and unfocused.
        state.invisible = !panel_ || !panel_->isVisible();
        state.focusable = true;
        state.focused = panel_ && (button_ == Button::Caption ? panel_->captionHasFocus()
                                                              : panel_->closeHasFocus());
        if (button_ == Button::Caption)
            state.hasPopup = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Qt finds the action methods through this call, so without it the button would offer no
        // action.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        return {button_ == Button::Caption ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& action) override {
        // An action name other than the button's single one is ignored.
        if (!panel_ || !actionNames().contains(action))
            return;
        if (button_ == Button::Caption)
            panel_->openMenu();
        else
            panel_->pressCloseButton();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Becomes null when the panel is destroyed, which isValid() then reports.
    QPointer<HeaderPanel> panel_;
    Button button_;
};

} // namespace

HeaderPanelAccessible::HeaderPanelAccessible(HeaderPanel* panel)
    : QAccessibleWidget(panel, QAccessible::Pane) {}

HeaderPanelAccessible::~HeaderPanelAccessible() {
    // Qt drops a cached interface when its QObject dies; these have none, so they would stay in
    // the cache.
    for (const QAccessible::Id id : std::as_const(buttons_))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* HeaderPanelAccessible::create(const QString&, QObject* object) {
    // Qt may ask about any object; null leaves the others to the remaining factories.
    if (auto* panel = qobject_cast<HeaderPanel*>(object))
        return new HeaderPanelAccessible(panel);
    return nullptr;
}

HeaderPanel* HeaderPanelAccessible::panel() const {
    // The constructor accepts only a HeaderPanel, so the cast holds.
    return static_cast<HeaderPanel*>(widget());
}

int HeaderPanelAccessible::childCount() const {
    return kButtons + QAccessibleWidget::childCount();
}

QAccessibleInterface* HeaderPanelAccessible::child(int index) const {
    if (index < 0)
        return nullptr;
    // Real child widgets follow the painted buttons: index 2 is the base class's child 0.
    if (index >= kButtons)
        return QAccessibleWidget::child(index - kButtons);
    // A missing key gives 0, which is no valid id, so the button is created below.
    if (const QAccessible::Id id = buttons_.value(index))
        return QAccessible::accessibleInterface(id);
    auto* button = new PanelButtonAccessible(panel(), static_cast<Button>(index));
    // Registering hands the object to Qt's cache, which from then on owns it.
    buttons_.insert(index, QAccessible::registerAccessibleInterface(button));
    return button;
}

int HeaderPanelAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    }
    const int index = QAccessibleWidget::indexOfChild(child);
    // A miss must stay -1: shifted by two it would become 1, the close button.
    return index < 0 ? index : index + kButtons;
}

QAccessibleInterface* HeaderPanelAccessible::focusChild() const {
    if (panel()->captionHasFocus())
        return child(int(Button::Caption));
    if (panel()->closeHasFocus())
        return child(int(Button::Close));
    // Neither button has the keyboard, so the focus may be in the panel's content.
    return QAccessibleWidget::focusChild();
}

} // namespace mirvel
