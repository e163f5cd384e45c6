#include "core/slide.h"
#include "platform/timer.h"
#include "platform/tray_icon.h"
#include "tray/plan_window.h"

#include <QCursor>

namespace mirvel {

void PlanWindow::TrayMouseMove() {
    JvTrayIcon1->SprechblasenEntfernen();
    if (Timer2->Enabled())
        return;
    // Up, or still sinking: the window's top edge is above the anchor line.
    if (FAnchorY - y() > 0)
        return;
    FAnchorY = QCursor::pos().y();
    move(x(), FAnchorY);
    show();
    raise();
    activateWindow();
    Timer4->setEnabled(false);
    Timer3->setEnabled(false);
    Timer2->setEnabled(true);
}

void PlanWindow::showRisen() {
    // Without a tray the window is the only way in. It shows up, as if it
    // had just risen onto the line of its bottom edge, so the pointer watch
    // treats it as any risen window instead of sliding it towards line 0.
    FShown = height();
    FAnchorY = y() + height();
    withoutTray_ = true;
    show();
    Timer2->setEnabled(false);
    Timer4->setEnabled(false);
    Timer3->setEnabled(true);
}

void PlanWindow::Timer2Timer() {
    const SlideStep step = slideInStep(FShown, height());
    if (step.finished) {
        Timer2->setEnabled(false);
        Timer3->setEnabled(true);
    }
    FShown = step.shown;
    move(x(), FAnchorY - FShown);
}

void PlanWindow::Timer4Timer() {
    const SlideStep step = slideOutStep(FShown);
    if (step.finished) {
        Timer4->setEnabled(false);
        // With a tray, pointing at the icon brings the window back; without
        // one, pointing at what is left of it on the screen does.
        Timer3->setEnabled(withoutTray_);
    }
    FShown = step.shown;
    move(x(), FAnchorY - FShown);
}

void PlanWindow::Timer3Timer() {
    if (!isVisible())
        return;
    QPoint p = QCursor::pos();
    if (pointerLeft(p.x(), p.y(), x(), y(), FAnchorY)) {
        Timer2->setEnabled(false);
        Timer4->setEnabled(true);
    }
    p = QCursor::pos();
    if (pointerReturned(p.x(), p.y(), x(), y(), FAnchorY)) {
        Timer4->setEnabled(false);
        Timer2->setEnabled(true);
    }
}

void PlanWindow::Minimieren1Click() {
    Timer2->setEnabled(false);
    Timer3->setEnabled(false);
    Timer4->setEnabled(true);
}

} // namespace mirvel
