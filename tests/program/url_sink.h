#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace mirvel::test {

// Records the addresses the program hands to the desktop's browser, in place
// of a browser (QDesktopServices::setUrlHandler).
class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace mirvel::test
