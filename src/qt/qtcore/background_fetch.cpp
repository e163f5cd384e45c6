#include "qtcore/background_fetch.h"

#include <memory>

namespace mirvel {

BackgroundFetch::BackgroundFetch(FetchFunction fetch, QObject* parent)
    : QObject(parent), fetch_(std::move(fetch)) {
    thread_.setMaxThreadCount(1);
}

BackgroundFetch::~BackgroundFetch() {
    ending_ = true;
    thread_.waitForDone();
}

bool BackgroundFetch::start(const std::string& url, const FetchLimits& limits, Done done) {
    if (running_)
        return false;
    running_ = true;
    thread_.start([this, url, limits, done = std::move(done)]() mutable {
        auto result = std::make_shared<FetchResult>();
        try {
            *result = fetch_(url, limits, FetchScope{&ending_});
        } catch (const std::exception& error) {
            *result = {{}, FetchFailure::BadAnswer, 0, error.what()};
        } catch (...) {
            *result = {{}, FetchFailure::BadAnswer, 0, "keine Verbindung"};
        }
        QMetaObject::invokeMethod(
            this,
            [this, result, done = std::move(done)] {
                running_ = false;
                done(std::move(*result));
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace mirvel
