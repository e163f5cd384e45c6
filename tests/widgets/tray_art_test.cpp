#include "tray/tray_art.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

// The icon the program paints is the one the desktop shows from the SVG
// file, at every size the tray asks for: the art kept twice stays one.
TEST(TrayArt, TheProgramsIconIsTheInstalledSvgs) {
    QSvgRenderer svg(QStringLiteral(MIRVEL_SOURCE_DIR "/resources/mirvel.svg"));
    ASSERT_TRUE(svg.isValid());
    const QIcon icon = programIcon();
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QImage drawn(size, size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        svg.render(&painter);
        painter.end();
        const QImage painted =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(painted.size(), drawn.size());
        int worst = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb a = painted.pixel(x, y), b = drawn.pixel(x, y);
                worst =
                    std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        // Edges may be smoothed a little differently; a shape or colour
        // that differs shows as far more.
        EXPECT_LE(worst, 40) << size << " px";
    }
}

} // namespace
} // namespace mirvel
