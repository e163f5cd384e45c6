#pragma once

class QWidget;

namespace mirvel {

// A painted notice (the alert, our balloons) that a screen reader finds as
// an alert with its title as name and its text as description, and that it
// announces when it shows, as it would a notification.
void makeAccessibleAlert(QWidget* notice);
void announceAlert(QWidget* notice);

} // namespace mirvel
