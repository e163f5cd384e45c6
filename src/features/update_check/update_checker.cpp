#include "update_check/update_checker.h"

#include "config/config_file.h"
#include "core/deployment.h"
#include "core/release.h"

namespace mirvel {

UpdateChecker::UpdateChecker(FetchFunction fetch, QObject* parent)
    : QObject(parent), fetch_(std::move(fetch)) {}

void UpdateChecker::check() {
    try {
        const std::string body =
            fetch_(deploymentSetting(Deployment::VersionUrl), kVersionFileLimits).text;
        if (!namesNewerRelease(body))
            return;
        if (ConfigFile().readInt(Key::Update) == 0)
            return;
        emit newerReleaseFound();
    } catch (...) {
    }
}

} // namespace mirvel
