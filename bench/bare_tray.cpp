// The least a tray program can be in Qt 6: an icon in the tray and a hidden
// label for its window. What the program's memory and start are measured
// against.

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QPixmap picture(22, 22);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(3, 3, 16, 16, QColor(0x2a, 0x6f, 0xb0));
    QSystemTrayIcon icon{QIcon(picture)};
    icon.setToolTip("Plan");
    icon.show();
    QLabel window("Plan");
    window.hide();
    return application.exec();
}
