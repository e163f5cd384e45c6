#include "tray/tray_art.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources live in a static library, whose registration the linker
// would otherwise drop.
static void initResources() {
    Q_INIT_RESOURCE(resources);
}

namespace mirvel {

QIcon programIcon() {
    initResources();
    QSvgRenderer svg(QStringLiteral(":/mirvel/mirvel.svg"));
    QIcon icon;
    for (int size : {16, 20, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace mirvel
