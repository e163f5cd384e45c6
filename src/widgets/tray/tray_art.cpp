#include "tray/tray_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace mirvel {

namespace {

// The icon as resources/mirvel.svg draws it (the file the desktop shows),
// painted here so that the program needs no SVG library at run time: a plan
// sheet on a blue tile, the orange row the substitution. In the SVG's units,
// a 64 x 64 square.
void paintIcon(QPainter& p) {
    auto box = [&p](qreal x, qreal y, qreal w, qreal h, qreal r, const QBrush& fill) {
        p.setBrush(fill);
        if (r > 0)
            p.drawRoundedRect(QRectF(x, y, w, h), r, r);
        else
            p.drawRect(QRectF(x, y, w, h));
    };
    QLinearGradient tile(0, 2, 0, 62);
    tile.setColorAt(0, QColor(0x4f, 0x8e, 0xe8));
    tile.setColorAt(1, QColor(0x12, 0x3f, 0x94));
    p.setPen(Qt::NoPen);
    box(2, 2, 60, 60, 12, tile);
    box(12, 10, 40, 46, 5, QColor(0xff, 0xff, 0xff));
    box(12, 10, 40, 11, 5, QColor(0x0c, 0x2f, 0x6f));
    box(12, 16, 40, 5, 0, QColor(0x0c, 0x2f, 0x6f));
    box(17, 26, 30, 5, 2, QColor(0xc5, 0xd3, 0xea));
    box(15, 34, 34, 8, 3, QColor(0xff, 0x8a, 0x1f));
    box(17, 46, 30, 5, 2, QColor(0xc5, 0xd3, 0xea));
}

} // namespace

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 20, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 64.0, size / 64.0);
        paintIcon(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace mirvel
