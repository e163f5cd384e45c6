#pragma once

#include "net/fetch.h"

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <string>

namespace mirvel {

// A fetch off the window's thread: a slow or dead server must never hold up
// the tray, the menu or the end of the program. Its outcome comes back on the
// thread that owns this object, through the event loop. One fetch at a time.
class BackgroundFetch : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(FetchResult)>;

    explicit BackgroundFetch(FetchFunction fetch, QObject* parent = nullptr);
    // A fetch under way is called off, and its outcome never delivered.
    ~BackgroundFetch() override;

    // From the start of a fetch until its outcome was handed on.
    bool running() const { return running_; }
    // Fetches `url` unless a fetch runs already; then nothing happens and
    // the answer is false.
    bool start(const std::string& url, const FetchLimits& limits, Done done);

private:
    FetchFunction fetch_;
    bool running_ = false;
    std::atomic<bool> ending_ = false;
    QThreadPool thread_;
};

} // namespace mirvel
