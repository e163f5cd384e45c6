#include "tray/status_line.h"

#include "qt/colors.h"

#include <QLinearGradient>
#include <QPainter>

namespace mirvel {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
    setContentsMargins(6, 2, 6, 2);
    QPalette text = palette();
    text.setColor(QPalette::WindowText, toQColor(kSystemTextColor));
    setPalette(text);
}

void StatusLine::setColors(const QColor& from, const QColor& to, const QColor& frame) {
    from_ = from;
    to_ = to;
    frame_ = frame;
    update();
}

void StatusLine::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        QLinearGradient strip(rect().topLeft(), rect().bottomLeft());
        strip.setColorAt(0, from_);
        strip.setColorAt(1, to_);
        p.fillRect(rect(), strip);
        p.setPen(frame_);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    QLabel::paintEvent(event);
}

} // namespace mirvel
