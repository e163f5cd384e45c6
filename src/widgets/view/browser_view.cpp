#include "view/browser_view.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace mirvel {

BrowserView::~BrowserView() = default;

const QByteArray& BrowserView::documentScheme() {
    static const QByteArray scheme = "mirvel-document";
    return scheme;
}

bool BrowserView::navigationAllowed(const QUrl& url) {
    const QString scheme = url.scheme();
    if (scheme == "http" || scheme == "https" || scheme == QLatin1String(documentScheme()))
        return true;
    return scheme == "about" && url.path() == "blank";
}

void BrowserView::setReadyState(int state) {
    if (state == readyState_)
        return;
    readyState_ = state;
    emit readyStateChanged(state);
}

bool BrowserView::waitUntilReady(int waitMs) {
    // The dispatcher serves the events itself: a nested loop's exec()
    // returns at once once the application was asked to quit, which made
    // this a busy loop that served nothing.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(waitMs, 0));
    auto* dispatcher = QAbstractEventDispatcher::instance(thread());
    while (readyState_ < Interactive && wake.isActive())
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    return readyState_ >= Interactive;
}

} // namespace mirvel
