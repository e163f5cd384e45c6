#include "update/form4.h"

#include "core/deployment.h"
#include "platform/text.h"
#include "tray/tray_art.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace mirvel {

namespace {

QFont arial(int pixels) {
    QFont f("Arial");
    f.setPixelSize(pixels);
    return f;
}

} // namespace

TForm4::TForm4(QWidget* owner)
    : QWidget(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Label1(new QLabel("Es gibt eine neuere", this)),
      Label2(new QLabel("Version von diesem", this)), Label3(new QLabel("Programm.", this)),
      Image1(new QLabel(this)), Button1(new QPushButton("Downloaden", this)),
      Button2(new QPushButton("kein Bedarf", this)) {
    setWindowTitle("Mirvel");
    setFont(arial(20));
    setFixedSize(222, 128);
    move(435, 265);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    // The labels reach to the right edge: the substitute fonts of other
    // desktops run a few pixels wider than the designed ones.
    Label1->setGeometry(48, 16, 174, 23);
    Label2->setGeometry(48, 40, 174, 23);
    Label3->setGeometry(48, 64, 174, 23);
    Image1->setGeometry(8, 16, 32, 32);
    Image1->setPixmap(trayIcon().pixmap(32, 32));
    Button1->setGeometry(20, 96, 86, 25);
    Button2->setGeometry(116, 95, 86, 25);
    Button1->setFont(arial(11));
    Button2->setFont(arial(11));
    setTabOrder(Button1, Button2);
    Button1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
}

void TForm4::Button1Click() {
    QDesktopServices::openUrl(QUrl(fromBytes(deploymentSetting(Deployment::DownloadUrl))));
    hide();
}

void TForm4::Button2Click() {
    hide();
}

} // namespace mirvel
