#include "config/config_file.h"
#include "core/deployment.h"
#include "core/file_bytes.h"
#include "core/plan_request.h"
#include "core/plan_text.h"
#include "net/fetch.h"
#include "platform/application.h"
#include "platform/browser_view.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "tray/plan_window.h"

namespace mirvel {

namespace {

// How long a refresh waits for the blank page before the view gets a fresh
// renderer; the engine normally needs a few milliseconds.
constexpr int kBlankPageWaitMs = 10000;

// Spare capacity a buffer may keep between refreshes.
constexpr std::size_t kSpareBytes = 1u << 20;

void giveBackSpareMemory(std::string& buffer) {
    if (buffer.capacity() > kSpareBytes && buffer.capacity() > 2 * buffer.size())
        buffer.shrink_to_fit();
}

} // namespace

void PlanWindow::Link(std::string& school, std::string& user, std::string& pwd,
                      std::string& klass) const {
    ConfigFile config;
    school = config.readTextOrFallback(Key::School);
    user = config.readTextOrFallback(Key::User);
    pwd = config.readTextOrFallback(Key::Pwd);
    klass = config.readTextOrFallback(Key::Class);
}

void PlanWindow::MirvelAnzeigen() {
    AccessValues access;
    Link(access.school, access.user, access.password, access.schoolClass);
    const std::string service = deploymentSetting(Deployment::PlanService);

    FPlan = fetchUrl(planRequest(service, access));

    const bool debug = application_.Argument(1) == "-debug";
    const bool full = application_.Argument(2) == "full";
    const QString title = application_.Title();
    if (debug)
        showMessageBox(BoxKind::Plain, title, fromBytes(maskedPlanRequest(service, access)));
    if (full)
        showMessageBox(BoxKind::Plain, title, fromBytes(FPlan));

    toPlanDocument(FPlan);
    if (full)
        showMessageBox(BoxKind::Plain, title, fromBytes(FPlan));

    HtmlAnzeigen(FPlan);
    // The buffers are reused from one refresh to the next, but one big plan
    // must not keep its memory for the rest of the run.
    giveBackSpareMemory(FPlan);
    giveBackSpareMemory(FViewBytes);
    if (!FAutoSavePath.empty())
        writeFileBytes(FAutoSavePath, FPlan);
}

void PlanWindow::Timer1Timer() {
    MirvelAnzeigen();
    // The update check is silent: whatever fails, the next tick tries again.
    try {
        UpdateCheck();
    } catch (...) {
    }
}

void PlanWindow::Aktualisieren1Click() {
    Timer1Timer();
}

void PlanWindow::HtmlAnzeigen(const std::string& html) {
    if (!planView->ShowBlank(kBlankPageWaitMs))
        return;
    joinLinesCrLf(html, FViewBytes);
    planView->LoadFromMemory(FViewBytes);
}

} // namespace mirvel
