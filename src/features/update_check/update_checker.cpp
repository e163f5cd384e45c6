/*
 * Fetches the version file in the background and emits newerReleaseFound() when it names a newer
 * release and the notice is switched on.
 */
#include "update_check/update_checker.h"

#include "config/deployment.h"
#include "net/release.h"

namespace mirvel {

UpdateChecker::UpdateChecker(FetchFunction fetch, const SettingsStore& settings, QObject* parent)
    : QObject(parent), settings_(settings), fetch_(std::move(fetch)) {}

void UpdateChecker::check() {
    // A check under way answers this one too.
    fetch_.start(deploymentSetting(Deployment::VersionUrl), kVersionFileLimits,
                 [this](FetchResult fetched) {
                     try {
                         if (!namesNewerRelease(fetched.text))
                             return;
                         // Read when the answer arrives, so a notice switched off during the fetch
                         // stays silent.
                         if (!settings_.settings().updateNotice)
                             return;
                         emit newerReleaseFound();
                     } catch (...) {
                     }
                 });
}

} // namespace mirvel
