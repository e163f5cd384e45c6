#include "program/program.h"

#include "config/config_file.h"
#include "config/password.h"
#include "core/atomic_file.h"
#include "core/file_bytes.h"
#include "core/theme_file.h"
#include "platform/application.h"
#include "platform/autostart.h"
#include "platform/browser_view.h"
#include "platform/desktop_alert.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/tray_icon.h"

#include <QAction>

namespace mirvel {

namespace {

std::vector<std::string> bytesOf(const QStringList& arguments) {
    std::vector<std::string> out;
    for (const QString& a : arguments)
        out.push_back(toBytes(a));
    return out;
}

} // namespace

Program::Program(Application& application, FetchFunction fetch)
    : application_(application), refresher_(fetch), updateChecker_(fetch) {
    refresher_.setDiagnostics(diagnosticsOf(bytesOf(application_.commandLine)));
    connectParts();
    guarded([this] { startUp(); });
}

Program::~Program() = default;

void Program::connectParts() {
    // The refresh and what follows it.
    connect(&refresher_, &PlanRefresher::diagnostic, this, [this](const QString& text) {
        showMessageBox(BoxKind::Plain, application_.title(), text);
    });
    connect(&refresher_, &PlanRefresher::planDocumentReady, &window_,
            &PlanWindow::showPlanDocument);
    connect(&refresher_, &PlanRefresher::failed, this, &showErrorMessage);
    connect(&refresher_, &PlanRefresher::refreshed, &updateChecker_, &UpdateChecker::check);
    connect(&updateChecker_, &UpdateChecker::newerReleaseFound, this, &Program::showUpdateNotice);
    connect(&window_.planView(), &BrowserView::navigationCompleted, &notices_,
            &RefreshNotices::navigationCompleted);
    connect(&notices_, &RefreshNotices::balloonWanted, this,
            [this](const QString& title, const QString& text, BalloonKind kind) {
                window_.trayIcon().showBalloon(title, text, kind, RefreshNotices::kBalloonMs, true);
            });
    connect(&notices_, &RefreshNotices::alertWanted, this, &Program::showAlert);

    // The menu's commands.
    connect(&window_, &PlanWindow::refreshRequested, &refresher_, &PlanRefresher::refreshPlan);
    connect(&window_, &PlanWindow::intervalChosen, this, [this](std::int32_t interval) {
        guarded([&] { refresher_.chooseInterval(interval); });
    });
    connect(&window_, &PlanWindow::saveAsChosen, this, [this](const QString& path) {
        guarded([&] { writeFileBytes(toBytes(path), refresher_.plan()); });
    });
    connect(&window_, &PlanWindow::optionsRequested, this, [this] {
        options_.show();
        options_.raise();
        options_.activateWindow();
    });
    connect(&window_, &PlanWindow::autostartChosen, this, [](bool on) {
        guarded([on] {
            if (on)
                Autostart::write(toBytes(QCoreApplication::applicationFilePath()));
            else
                Autostart::remove();
        });
    });
    connect(&window_, &PlanWindow::closed, this, [this] {
        // Ending must not depend on the interval being stored: every
        // interval command has stored it already.
        guarded([this] { refresher_.storeInterval(); });
        application_.terminate();
    });
    connect(&application_, &Application::sessionEnded, this, [this] {
        // The session may end; the interval is stored already by each command.
        window_.endWithSession();
        application_.terminate();
    });

    // The options.
    connect(&options_, &OptionsDialog::themePicked, this, &Program::pickTheme);
    connect(&options_, &OptionsDialog::notificationPicked, this, &Program::tryNotification);
    connect(&options_, &OptionsDialog::saved, this, &Program::applySettings);
}

void Program::startUp() {
    if (Autostart::exists())
        window_.items().autostart->setChecked(true);

    // A writer killed mid-write may have left a temporary file behind.
    removeStaleTemporaries(configFilePath());
    removeStaleTemporaries(passwordKeyPath());

    window_.markInterval(refresher_.restoreInterval());
    window_.placeAtRightEdge();

    const ConfigFile config;
    if (config.readInt(Key::Opens) == -1) {
        config.writeInt(Key::Opens, 0);
        notices_.welcome();
    }
    applyStartTheme(config);

    const std::string autoSave = config.readText(Key::Auto);
    if (!autoSave.empty())
        removeStaleTemporaries(autoSave);
    refresher_.setAutoSavePath(autoSave);
    notices_.setMode(notifyModeOf(config.readInt(Key::F5)));

    refresher_.refreshPlan();
}

void Program::finishStartup() {
    notices_.startupFinished();
}

void Program::applyStartTheme(const ConfigFile& config) {
    const auto theme = themeOfIndex(config.readInt(Key::Theme));
    if (theme)
        pickTheme(*theme, fromBytes(config.readText(Key::MyTheme)));
}

void Program::pickTheme(Theme theme, const QString& file) {
    window_.style().setTheme(theme);
    if (theme == Theme::Custom)
        applyThemeFile(window_.style(), toBytes(file));
}

void Program::tryNotification(NotifyMode mode) {
    window_.trayIcon().removeBalloon();
    window_.alert().fadeOut();
    notices_.tryMode(mode);
}

void Program::applySettings(const Settings& settings) {
    notices_.setMode(notifyModeOf(settings.notifyIndex));
    refresher_.setAutoSavePath(settings.autoSavePath);
    refresher_.refreshPlan();
}

void Program::showUpdateNotice() {
    if (!updateNotice_)
        updateNotice_ = std::make_unique<UpdateNotice>();
    if (!updateNotice_->isVisible())
        updateNotice_->show();
}

void Program::showAlert(const QString& header, const QString& text) {
    DesktopAlert& alert = window_.alert();
    alert.setHeaderText(header);
    alert.setMessageText(text);
    alert.showAlert();
}

} // namespace mirvel
