#pragma once

#include <QColor>
#include <QLabel>

namespace mirvel {

// The line above the plan, in the theme's colours: the header's strip and
// the frame's line below it. Painted, not styled: a style sheet would bring
// Qt's style sheet engine into every start of a tray program.
class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    void setColors(const QColor& from, const QColor& to, const QColor& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor from_, to_, frame_;
};

} // namespace mirvel
