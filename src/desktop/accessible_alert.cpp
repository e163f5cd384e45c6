/*
 * Gives marked widgets the alert role through a Qt accessibility factory. `makeAccessibleAlert`
 * sets the mark that the factory looks for, and `announceAlert` sends the event once the notice is
 * shown.
 */
#include "accessible_alert.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace mirvel {

namespace {

constexpr const char* kAlertProperty = "mirvelAccessibleAlert";

QAccessibleInterface* alertInterface(const QString&, QObject* object) {
    // The type test comes first because it makes the cast below valid. For other objects the null
    // result lets Qt go on to its other factories.
    if (object->isWidgetType() && object->property(kAlertProperty).toBool())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

void makeAccessibleAlert(QWidget* notice) {
    // A static initialiser runs once, so the factory is installed a single time however many
    // notices are marked.
    static const bool installed = (QAccessible::installFactory(&alertInterface), true);
    (void)installed;
    notice->setProperty(kAlertProperty, true);
}

void announceAlert(QWidget* notice) {
    QAccessibleEvent shown(notice, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);
}

} // namespace mirvel
