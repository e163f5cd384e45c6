#pragma once

#include "net/fetch.h"
#include "qtcore/background_work.h"

#include <QObject>
#include <functional>
#include <string>

namespace mirvel {

// A fetch off the window's thread (BackgroundWork): a slow or dead server
// must never hold up the tray, the menu or the end of the program. One fetch
// at a time.
class BackgroundFetch : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(FetchResult)>;

    explicit BackgroundFetch(FetchFunction fetch, QObject* parent = nullptr);

    // From the start of a fetch until its outcome was handed on.
    bool running() const { return work_.running(); }
    // Fetches `url` unless a fetch runs already; then nothing happens and
    // the answer is false. A fetch under way when this object goes is
    // called off, and its outcome never delivered.
    bool start(const std::string& url, const FetchLimits& limits, Done done);

private:
    FetchFunction fetch_;
    BackgroundWork work_;
};

} // namespace mirvel
