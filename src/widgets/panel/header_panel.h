#pragma once

#include "theme/style.h"

#include <QFont>
#include <QWidget>

class QMenu;

namespace mirvel {

// The tool panel that fills the main window: a header bar with a drop-down
// caption button and a close button, and a body for the view. Painted from
// the style's tool-panel slots, gradients running top to bottom.
class HeaderPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 29;
    static constexpr int kCloseSize = 18;

    explicit HeaderPanel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    void setDropDownMenu(QMenu* menu) { menu_ = menu; }
    void setColors(const Colors& colors);
    // The area below the header, for the panel's content.
    QRect clientRect() const;
    QRect captionButtonRect() const;
    QRect closeButtonRect() const;
    // What pressing the caption button and the close button do, for the
    // pointer and for a screen reader alike.
    void openMenu();
    void pressCloseButton();
    // Which button has the keyboard: Tab goes from the caption to the close
    // button and on to the panel's content, Space or Enter presses it.
    bool captionHasFocus() const { return hasFocus() && focused_ == Part::Caption; }
    bool closeHasFocus() const { return hasFocus() && focused_ == Part::Close; }

signals:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Part { None, Caption, Close };
    Part partAt(const QPoint& pos) const;
    void setHot(Part part);
    void setFocused(Part part);

    QString caption_;
    QMenu* menu_ = nullptr;
    Colors colors_;
    Part hot_ = Part::None;
    Part pressed_ = Part::None;
    Part focused_ = Part::Caption;
};

} // namespace mirvel
