#include "plan_view.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace mirvel {

PlanView::~PlanView() = default;

const QByteArray& PlanView::documentScheme() {
    static const QByteArray scheme = "mirvel-document";
    return scheme;
}

bool PlanView::navigationAllowed(const QUrl& url) {
    const QString scheme = url.scheme();
    if (scheme == "http" || scheme == "https" || scheme == QLatin1String(documentScheme()))
        return true;
    return scheme == "about" && url.path() == "blank";
}

void PlanView::setState(State state) {
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged(state);
}

bool PlanView::waitUntilReady(int waitMs) {
    // The dispatcher serves the events itself: a nested loop's exec()
    // returns at once once the application was asked to quit, which made
    // this a busy loop that served nothing.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(waitMs, 0));
    auto* dispatcher = QAbstractEventDispatcher::instance(thread());
    while (state_ != State::Complete && wake.isActive())
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    return state_ == State::Complete;
}

} // namespace mirvel
