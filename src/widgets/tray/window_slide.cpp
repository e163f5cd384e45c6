#include "tray/window_slide.h"

#include "qtcore/timer.h"
#include "tray_icon.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace mirvel {

WindowSlide::WindowSlide(QWidget& window, TrayIcon& icon)
    : QObject(&window), window_(window), icon_(icon), slideIn_(new Timer(2, false, this)),
      pointerWatch_(new Timer(1, true, this)), slideOut_(new Timer(4, false, this)) {
    // The pointer watch acts only on a shown window; while the window is
    // hidden its ticks would only cost wake-ups.
    pointerWatch_->setSuspended(!window_.isVisible());
    window_.installEventFilter(this);
    connect(slideIn_, &Timer::fired, this, &WindowSlide::stepSlideIn);
    connect(pointerWatch_, &Timer::fired, this, &WindowSlide::watchPointer);
    connect(slideOut_, &Timer::fired, this, &WindowSlide::stepSlideOut);
}

bool WindowSlide::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        pointerWatch_->setSuspended(event->type() == QEvent::Hide);
    // The pointer watch samples the pointer; a pass over the window quick
    // enough to fall between two samples still pointed at it.
    if (watched == &window_ && event->type() == QEvent::Enter)
        heldUntilPointedAt_ = false;
    return false;
}

void WindowSlide::pointerAtTray() {
    // Passing over the icon must not take the keyboard from what the user
    // is typing in, nor from a dialog of the program's own.
    riseFrom(QCursor::pos(), false);
}

void WindowSlide::clickedAtTray() {
    if (shown_ > 0)
        bringUp(true);
    else
        riseFrom(QCursor::pos(), true);
}

void WindowSlide::bringUp(bool takeKeyboard) {
    window_.setAttribute(Qt::WA_ShowWithoutActivating, !takeKeyboard);
    window_.show();
    window_.raise();
    if (takeKeyboard)
        window_.activateWindow();
}

void WindowSlide::showOnRequest() {
    // Asked for from elsewhere (a second start, a keyboard shortcut): the
    // pointer may be anywhere, so the window stays up until it has been
    // pointed at once.
    heldUntilPointedAt_ = true;
    // Without a tray the window never goes; what of it has sunk rises.
    if (shown_ > 0 || withoutTray_) {
        // Up, or sinking: it rises again from where it is.
        slideOut_->setEnabled(false);
        if (!slideIn_->isEnabled() && shown_ < window_.height()) {
            pointerWatch_->setEnabled(false);
            slideIn_->setEnabled(true);
        }
        bringUp(true);
        return;
    }
    const QRect icon = icon_.geometry();
    if (!icon.isEmpty()) {
        riseFrom(icon.center(), true);
        return;
    }
    // A host that tells nothing of the icon's place: from the bottom right
    // corner of the screen the pointer is on.
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        riseFrom(screen->geometry().bottomRight(), true);
}

void WindowSlide::riseFrom(QPoint at, bool takeKeyboard) {
    icon_.removeBalloon();
    if (slideIn_->isEnabled())
        return;
    // Up, or still sinking: part of the window is past the anchor line.
    if (shown_ > 0)
        return;
    anchorY_ = at.y();
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    int left = window_.x();
    if (screen) {
        const QRect area = screen->geometry();
        edge_ = slideEdgeFor(anchorY_, area.top(), area.height());
        side_ = slideSideFor(at.x(), area.left(), area.width());
        anchorY_ = anchorOnScreen(edge_, anchorY_, window_.height(), area.top(), area.bottom());
        // On the screen that holds the tray, which need not be the primary
        // one: at its right edge, or beside a tray at the left, clear of
        // the icon and of the panel's strut where the desktop tells it.
        if (side_ == SlideSide::Right) {
            // Left of a panel at the right edge where the desktop tells its
            // strut; at the screen's edge otherwise.
            const QRect available = screen->availableGeometry();
            left = std::max(area.x(), available.x() + available.width() - window_.width());
        } else {
            const QRect icon = icon_.geometry();
            const int clear = icon.isEmpty() ? at.x() + 1 : icon.right() + 1;
            left = std::min(std::max(screen->availableGeometry().left(), clear),
                            area.x() + area.width() - window_.width());
        }
    }
    window_.move(left, windowTopFor(edge_, anchorY_, 0, window_.height()));
    bringUp(takeKeyboard);
    slideOut_->setEnabled(false);
    pointerWatch_->setEnabled(false);
    slideIn_->setEnabled(true);
}

void WindowSlide::showRisen() {
    // Without a tray the window is the only way in. It shows up, as if it
    // had just risen onto the line of its bottom edge, so the pointer watch
    // treats it as any risen window instead of sliding it towards line 0.
    withoutTray_ = true;
    // Whole until the user has pointed at it, wherever the pointer was at
    // the start: one state, however the start and the panel race.
    heldUntilPointedAt_ = true;
    shown_ = window_.height();
    anchorY_ = window_.y() + window_.height();
    edge_ = SlideEdge::Bottom;
    side_ = SlideSide::Right;
    window_.show();
    slideIn_->setEnabled(false);
    slideOut_->setEnabled(false);
    pointerWatch_->setEnabled(true);
}

void WindowSlide::trayArrived() {
    // As if the program had started with the tray: down, hidden, and no
    // strip of it left over the panel.
    withoutTray_ = false;
    heldUntilPointedAt_ = false;
    slideIn_->setEnabled(false);
    slideOut_->setEnabled(false);
    pointerWatch_->setEnabled(false);
    shown_ = 0;
    window_.hide();
}

void WindowSlide::stepSlideIn() {
    const SlideStep step = slideInStep(shown_, window_.height());
    if (step.finished) {
        slideIn_->setEnabled(false);
        pointerWatch_->setEnabled(true);
    }
    shown_ = step.shown;
    window_.move(window_.x(), windowTopFor(edge_, anchorY_, shown_, window_.height()));
}

void WindowSlide::stepSlideOut() {
    const SlideStep step = slideOutStep(shown_);
    if (step.finished) {
        slideOut_->setEnabled(false);
        // With a tray, pointing at the icon brings the window back; without
        // one, pointing at what is left of it on the screen does.
        pointerWatch_->setEnabled(withoutTray_);
    }
    shown_ = step.shown;
    window_.move(window_.x(), windowTopFor(edge_, anchorY_, shown_, window_.height()));
    // Sunk past the line the window would lie over the tray (a window
    // manager even keeps a strip of it on the screen), so it goes. Without
    // a tray the strip that shows is the way back.
    if (step.finished && !withoutTray_)
        window_.hide();
}

void WindowSlide::watchPointer() {
    if (!window_.isVisible())
        return;
    QPoint p = QCursor::pos();
    if (heldUntilPointedAt_) {
        if (!window_.frameGeometry().contains(p))
            return;
        heldUntilPointedAt_ = false;
    }
    const int x = window_.x(), y = window_.y(), w = window_.width(), h = window_.height();
    if (pointerLeft(edge_, side_, p.x(), p.y(), x, y, w, h, anchorY_)) {
        slideIn_->setEnabled(false);
        slideOut_->setEnabled(true);
    }
    p = QCursor::pos();
    if (pointerReturned(edge_, side_, p.x(), p.y(), x, y, w, h, anchorY_)) {
        slideOut_->setEnabled(false);
        slideIn_->setEnabled(true);
    }
}

bool WindowSlide::inTheWay() const {
    return window_.isVisible() && shown_ > 0;
}

void WindowSlide::putAway() {
    slideIn_->setEnabled(false);
    pointerWatch_->setEnabled(false);
    slideOut_->setEnabled(true);
}

} // namespace mirvel
