#pragma once

#include "notices/alert_machine.h"
#include "theme/style.h"

#include <QTimer>
#include <QWidget>

class QMenu;

namespace mirvel {

// A small window that fades in at the bottom right of the work area, stays
// for a while and fades out: a header, a word-wrapped message, a close
// button and a drop-down button that opens a menu. It never takes the
// keyboard focus, stays above other windows, is held fully shown while the
// pointer is on it and can be dragged by any free spot. Where the window
// system cannot make windows translucent it keeps the timing without the
// fading.
class DesktopAlert : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 329;
    static constexpr int kHeight = 76;
    // The tallest a long message makes it.
    static constexpr int kMostHeight = 200;

    explicit DesktopAlert(QWidget* owner = nullptr);

    QString headerText() const { return header_; }
    void setHeaderText(const QString& text);
    QString messageText() const { return message_; }
    void setMessageText(const QString& text);
    // Copied into the window each time an alert is shown.
    AlertColors colors;
    QMenu* dropDownMenu = nullptr;

    void showAlert();
    void fadeOut();

    AlertMachine::Phase phase() const { return machine_.phase(); }
    // The colours of the alert on the screen.
    const AlertColors& shownColors() const { return shown_; }
    QRect closeButtonRect() const;
    QRect dropDownButtonRect() const;
    QRect messageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void tick();
    void apply();
    bool pointerInside() const;
    void openMenu();

    QString header_;
    QString message_;
    AlertColors shown_;
    AlertMachine machine_;
    QTimer timer_;
    bool menuOpen_ = false;
    bool messageHot_ = false;
    QPoint dragOffset_;
    bool dragging_ = false;
};

} // namespace mirvel
