/*
 * Runs the fetch function on the worker thread of work_ and turns what it throws into a result.
 */
#include "qtcore/background_fetch.h"

namespace mirvel {

BackgroundFetch::BackgroundFetch(FetchFunction fetch, QObject* parent)
    : QObject(parent), fetch_(std::move(fetch)) {}

bool BackgroundFetch::start(const std::string& url, const FetchLimits& limits, Done done) {
    return work_.start<FetchResult>(
        [this, url, limits]() -> FetchResult {
            // An exception would otherwise escape into the pool's thread and done would never run;
            // it becomes a BadAnswer with status 0.
            try {
                return fetch_(url, limits, FetchScope{&work_.ending()});
            } catch (const std::exception& error) {
                return {{}, FetchFailure::BadAnswer, 0, error.what()};
            } catch (...) {
                return {{}, FetchFailure::BadAnswer, 0, "keine Verbindung"};
            }
        },
        std::move(done));
}

} // namespace mirvel
