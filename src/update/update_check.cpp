/*
 * Fetches the version file and shows Form4 if it names a newer release, unless the form is already
 * visible or Key::Update is 0.
 */
#include "../config/config_file.h"
#include "../core/deployment.h"
#include "../core/release.h"
#include "../net/html.h"
#include "../tray/form1.h"
#include "form4.h"

namespace mirvel {

void TForm1::UpdateCheck() {
    const std::string body = LadeUrl(deploymentSetting(Deployment::VersionUrl), kVersionFileLimits);
    ConfigFile config;
    if (!namesNewerRelease(body))
        return;
    if (Form4 && Form4->isVisible())
        return;
    if (config.readInt(Key::Update) == 0)
        return;
    // Built once, then shown again by later checks.
    if (!Form4)
        Form4 = std::make_unique<TForm4>();
    Form4->show();
}

} // namespace mirvel
