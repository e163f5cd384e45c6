#include "update/update_notice.h"

#include "config/deployment.h"
#include "qtcore/text.h"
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

void openDownloadPage() {
    QDesktopServices::openUrl(QUrl(fromBytes(deploymentSetting(Deployment::DownloadUrl))));
}

UpdateNotice::UpdateNotice(WindowPlacement placement, QWidget* owner)
    : QWidget(owner, (placement == WindowPlacement::Slide ? Qt::Tool : Qt::Window) |
                         Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      message(new QLabel("Es gibt eine neuere Version von diesem Programm.", this)),
      icon(new QLabel(this)), downloadButton(new QPushButton("&Downloaden", this)),
      dismissButton(new QPushButton("&kein Bedarf", this)) {
    setWindowTitle("Mirvel");
    // It tells, it does not ask: the keys stay where the user types.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(arial(20));
    setFixedSize(222, 128);
    move(435, 265);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    // The text reaches to the right edge and wraps where the words end; the
    // substitute fonts of other desktops run wider than the designed one,
    // so where it would not fit above the buttons the font gets smaller
    // rather than the text cut.
    const QRect text(48, 16, 170, 72);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message->setGeometry(text);
    for (int pixels = 20; pixels > 9 && message->heightForWidth(text.width()) > text.height();
         --pixels)
        message->setFont(arial(pixels - 1));
    icon->setGeometry(8, 16, 32, 32);
    icon->setPixmap(programIcon().pixmap(32, 32));
    downloadButton->setGeometry(20, 96, 86, 25);
    dismissButton->setGeometry(116, 95, 86, 25);
    downloadButton->setFont(arial(11));
    dismissButton->setFont(arial(11));
    setTabOrder(downloadButton, dismissButton);
    downloadButton->setFocus();

    connect(downloadButton, &QPushButton::clicked, this, &UpdateNotice::download);
    connect(dismissButton, &QPushButton::clicked, this, &UpdateNotice::dismiss);
}

void UpdateNotice::download() {
    openDownloadPage();
    hide();
}

void UpdateNotice::dismiss() {
    emit declined();
    hide();
}

} // namespace mirvel
