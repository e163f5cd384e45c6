#include "rules/slide.h"
#include "qtcore/timer.h"
#include "tray/plan_window.h"
#include "tray_icon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace mirvel {

void PlanWindow::pointerAtTray() {
    riseFrom(QCursor::pos());
}

void PlanWindow::showOnRequest() {
    if (placement_ == WindowPlacement::Toggle) {
        showToggled();
        return;
    }
    if (withoutTray_) {
        show();
        raise();
        activateWindow();
        return;
    }
    // Asked for from elsewhere (a second start, a keyboard shortcut): the
    // pointer may be anywhere, so the window stays up until it has been
    // pointed at once.
    heldUntilPointedAt_ = true;
    if (shown_ > 0) {
        // Up, or sinking: it rises again from where it is.
        slideOut_->setEnabled(false);
        if (!slideIn_->isEnabled() && shown_ < height()) {
            pointerWatch_->setEnabled(false);
            slideIn_->setEnabled(true);
        }
        show();
        raise();
        activateWindow();
        return;
    }
    const QRect icon = trayIcon_->geometry();
    if (!icon.isEmpty()) {
        riseFrom(icon.center());
        return;
    }
    // A host that tells nothing of the icon's place: from the bottom right
    // corner of the screen the pointer is on.
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        riseFrom(screen->geometry().bottomRight());
}

void PlanWindow::riseFrom(QPoint at) {
    trayIcon_->removeBalloon();
    if (slideIn_->isEnabled())
        return;
    // Up, or still sinking: part of the window is past the anchor line.
    if (shown_ > 0)
        return;
    anchorY_ = at.y();
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    int left = x();
    if (screen) {
        const QRect area = screen->geometry();
        edge_ = slideEdgeFor(anchorY_, area.top(), area.height());
        side_ = slideSideFor(at.x(), area.left(), area.width());
        // On the screen that holds the tray, which need not be the primary
        // one: at its right edge, or beside a tray at the left, clear of
        // the icon and of the panel's strut where the desktop tells it.
        if (side_ == SlideSide::Right) {
            left = area.x() + area.width() - width();
        } else {
            const QRect icon = trayIcon_->geometry();
            const int clear = icon.isEmpty() ? at.x() + 1 : icon.right() + 1;
            left = std::min(std::max(screen->availableGeometry().left(), clear),
                            area.x() + area.width() - width());
        }
    }
    move(left, windowTopFor(edge_, anchorY_, 0, height()));
    show();
    raise();
    activateWindow();
    slideOut_->setEnabled(false);
    pointerWatch_->setEnabled(false);
    slideIn_->setEnabled(true);
}

void PlanWindow::showRisen() {
    withoutTray_ = true;
    if (placement_ == WindowPlacement::Toggle) {
        show();
        return;
    }
    // Without a tray the window is the only way in. It shows up, as if it
    // had just risen onto the line of its bottom edge, so the pointer watch
    // treats it as any risen window instead of sliding it towards line 0.
    shown_ = height();
    anchorY_ = y() + height();
    edge_ = SlideEdge::Bottom;
    side_ = SlideSide::Right;
    show();
    slideIn_->setEnabled(false);
    slideOut_->setEnabled(false);
    pointerWatch_->setEnabled(true);
}

void PlanWindow::trayArrived() {
    // As if the program had started with the tray: down, hidden, and no
    // strip of it left over the panel.
    withoutTray_ = false;
    heldUntilPointedAt_ = false;
    slideIn_->setEnabled(false);
    slideOut_->setEnabled(false);
    pointerWatch_->setEnabled(false);
    shown_ = 0;
    hide();
}

void PlanWindow::stepSlideIn() {
    const SlideStep step = slideInStep(shown_, height());
    if (step.finished) {
        slideIn_->setEnabled(false);
        pointerWatch_->setEnabled(true);
    }
    shown_ = step.shown;
    move(x(), windowTopFor(edge_, anchorY_, shown_, height()));
}

void PlanWindow::stepSlideOut() {
    const SlideStep step = slideOutStep(shown_);
    if (step.finished) {
        slideOut_->setEnabled(false);
        // With a tray, pointing at the icon brings the window back; without
        // one, pointing at what is left of it on the screen does.
        pointerWatch_->setEnabled(withoutTray_);
    }
    shown_ = step.shown;
    move(x(), windowTopFor(edge_, anchorY_, shown_, height()));
    // Sunk past the line the window would lie over the tray (a window
    // manager even keeps a strip of it on the screen), so it goes. Without
    // a tray the strip that shows is the way back.
    if (step.finished && !withoutTray_)
        hide();
}

void PlanWindow::watchPointer() {
    if (!isVisible())
        return;
    QPoint p = QCursor::pos();
    if (heldUntilPointedAt_) {
        if (!frameGeometry().contains(p))
            return;
        heldUntilPointedAt_ = false;
    }
    if (pointerLeft(edge_, side_, p.x(), p.y(), x(), y(), width(), height(), anchorY_)) {
        slideIn_->setEnabled(false);
        slideOut_->setEnabled(true);
    }
    p = QCursor::pos();
    if (pointerReturned(edge_, side_, p.x(), p.y(), x(), y(), width(), height(), anchorY_)) {
        slideOut_->setEnabled(false);
        slideIn_->setEnabled(true);
    }
}

void PlanWindow::toggleShown() {
    if (isVisible()) {
        hide();
        return;
    }
    showToggled();
}

void PlanWindow::showToggled() {
    trayIcon_->removeBalloon();
    show();
    raise();
    activateWindow();
}

void PlanWindow::slideOut() {
    if (placement_ == WindowPlacement::Toggle) {
        hide();
        return;
    }
    slideIn_->setEnabled(false);
    pointerWatch_->setEnabled(false);
    slideOut_->setEnabled(true);
}

} // namespace mirvel
