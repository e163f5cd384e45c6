#include "update_check/update_checker.h"

#include "config/config_file.h"
#include "config/deployment.h"
#include "net/release.h"

namespace mirvel {

UpdateChecker::UpdateChecker(FetchFunction fetch, QObject* parent)
    : QObject(parent), fetch_(std::move(fetch)) {}

void UpdateChecker::check() {
    // A check under way answers this one too.
    fetch_.start(deploymentSetting(Deployment::VersionUrl), kVersionFileLimits,
                 [this](FetchResult fetched) {
                     try {
                         if (!namesNewerRelease(fetched.text))
                             return;
                         if (ConfigFile().readInt(Key::UpdateCheck) == 0)
                             return;
                         emit newerReleaseFound();
                     } catch (...) {
                     }
                 });
}

} // namespace mirvel
