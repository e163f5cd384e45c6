/*
 * Keeps the view's ready state and decides which URLs it may go to; setReadyState signals each
 * change, and waitUntilReady runs a local event loop that this signal wakes.
 */
#include "platform/browser_view.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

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
    const QDeadlineTimer deadline(waitMs);
    // Any state change ends the inner loop, even one to Loading, so state and deadline are tested
    // again each round.
    while (readyState_ < Interactive && !deadline.hasExpired()) {
        QEventLoop loop;
        connect(this, &BrowserView::readyStateChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return readyState_ >= Interactive;
}

} // namespace mirvel
