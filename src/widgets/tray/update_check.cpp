#include "config/config_file.h"
#include "core/deployment.h"
#include "core/release.h"
#include "net/fetch.h"
#include "tray/plan_window.h"
#include "update/form4.h"

namespace mirvel {

void PlanWindow::UpdateCheck() {
    const std::string body =
        fetchUrl(deploymentSetting(Deployment::VersionUrl), kVersionFileLimits);
    ConfigFile config;
    if (!namesNewerRelease(body))
        return;
    if (Form4 && Form4->isVisible())
        return;
    if (config.readInt(Key::Update) == 0)
        return;
    if (!Form4)
        Form4 = std::make_unique<TForm4>();
    Form4->show();
}

} // namespace mirvel
