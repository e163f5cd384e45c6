#include "program/program.h"

#include "alert/desktop_alert.h"
#include "autostart.h"
#include "config/password.h"
#include "files/atomic_file.h"
#include "files/file_bytes.h"
#include "plan/plan_cache.h"
#include "plan/plan_page.h"
#include "plan_view.h"
#include "qt/application.h"
#include "qt/message_box.h"
#include "qtcore/text.h"
#include "theme/theme_file.h"
#include "tray_icon.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>

namespace mirvel {

namespace {

// How long the first refresh waits at most for the kept plan to show.
constexpr int kKeptPlanWaitMs = 3000;
// Long enough to be read: it says what to do.
constexpr unsigned kNoTrayNoticeMs = 20000;

std::vector<std::string> bytesOf(const QStringList& arguments) {
    std::vector<std::string> out;
    for (const QString& a : arguments)
        out.push_back(toBytes(a));
    return out;
}

void logRefreshFailure(const QString& reason) {
    const std::string line = "mirvel: Aktualisieren fehlgeschlagen: " + toBytes(reason) + "\n";
    std::fputs(line.c_str(), stderr);
}

} // namespace

Program::Program(Application& application, FetchFunction fetch, WindowPlacement placement)
    : application_(application), settings_(&vault_), refresher_(fetch, settings_),
      updateChecker_(fetch, settings_), window_(trayIcon_, placement) {
    alert_.dropDownMenu = &window_.menu();
    style_.onChange = [this] { emit styleChanged(style_); };
    refresher_.setDiagnostics(diagnosticsOf(bytesOf(application_.commandLine)));
    connectParts();
    guarded([this] { startUp(); });
}

Program::~Program() = default;

void Program::connectParts() {
    // A theme: the panel first, then the alert.
    connect(this, &Program::styleChanged, &window_, &PlanWindow::applyStyle);
    connect(this, &Program::styleChanged, this,
            [this](const Style& style) { alert_.colors = alertColorsOf(style); });
    // A plan shown as a page made from its rows follows the theme too.
    connect(this, &Program::styleChanged, this,
            [this](const Style& style) { refresher_.setPageLook(pageLookOf(style)); });

    // The refresh and what follows it.
    connect(&refresher_, &PlanRefresher::diagnostic, this, [this](const QString& text) {
        showMessageBox(BoxKind::Plain, application_.title(), text);
    });
    connect(&refresher_, &PlanRefresher::planDocumentReady, this, &Program::showPlan);
    connect(&refresher_, &PlanRefresher::statusChanged, this, &Program::showStatus);
    connect(&refresher_, &PlanRefresher::accessFaulty, &window_,
            &PlanWindow::offerOptionsInStatusLine);
    connect(&refresher_, &PlanRefresher::toolTipChanged, &trayIcon_, &TrayIcon::setToolTip);
    connect(&refresher_, &PlanRefresher::planArrived, &notices_, &RefreshNotices::refreshSucceeded);
    connect(&refresher_, &PlanRefresher::refreshFailed, &notices_, &RefreshNotices::refreshFailed);
    connect(&refresher_, &PlanRefresher::planChanged, &notices_, &RefreshNotices::planChanged);
    connect(&refresher_, &PlanRefresher::autoSaveFailed, this, &showErrorMessage);
    // A failed refresh leaves one line for the journal; no reason names an
    // access value.
    connect(&refresher_, &PlanRefresher::refreshFailed, this, &logRefreshFailure);
    connect(&refresher_, &PlanRefresher::autoSaveFailed, this, &logRefreshFailure);
    // The update check follows every refresh that got to its end.
    connect(&refresher_, &PlanRefresher::refreshSucceeded, &updateChecker_, &UpdateChecker::check);
    connect(&refresher_, &PlanRefresher::refreshFailed, &updateChecker_, &UpdateChecker::check);
    connect(&refresher_, &PlanRefresher::keptPlanTaken, this, [this](bool shown) {
        if (shown)
            refreshOnceTheKeptPlanShows();
        else
            refresher_.refreshPlan();
    });
    connect(&refresher_, &PlanRefresher::refreshSucceeded, this, &Program::firstRefreshOver);
    connect(&refresher_, &PlanRefresher::refreshFailed, this, &Program::firstRefreshOver);
    connect(&refresher_, &PlanRefresher::autoSaveFailed, this, &Program::firstRefreshOver);
    connect(&updateChecker_, &UpdateChecker::newerReleaseFound, this, &Program::showUpdateNotice);
    connect(&notices_, &RefreshNotices::balloonWanted, this,
            [this](const QString& title, const QString& text, BalloonKind kind) {
                trayIcon_.showBalloon(title, text, kind, RefreshNotices::kBalloonMs, true);
            });
    connect(&notices_, &RefreshNotices::alertWanted, this, &Program::showAlert);

    // The menu's commands.
    connect(&window_, &PlanWindow::refreshRequested, &refresher_, &PlanRefresher::refreshPlan);
    connect(&window_, &PlanWindow::intervalChosen, this, [this](std::int32_t interval) {
        guarded([&] { refresher_.schedule().choose(interval); });
    });
    connect(&window_, &PlanWindow::saveAsChosen, this, [this](const QString& path) {
        guarded([&] {
            // Before the first good fetch there is nothing that could be saved.
            if (!refresher_.plan())
                throw std::runtime_error("Es gibt noch keinen Plan zum Speichern");
            writeFileBytes(toBytes(path), refresher_.pageToSave());
        });
    });
    connect(&window_, &PlanWindow::optionsRequested, this, &Program::openOptions);
    connect(&window_, &PlanWindow::accessFixRequested, this, [this](AccessField field) {
        openOptions();
        QLineEdit* edit =
            field == AccessField::Server ? options_->serverEdit : options_->passwordEdit;
        edit->setFocus();
        edit->selectAll();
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
        guarded([this] { refresher_.schedule().store(); });
        // Ending before the kept plan showed is no sign against it.
        refresher_.keptPlanShown();
        application_.terminate();
    });
    connect(&application_, &Application::sessionEnded, this, [this] {
        // The session may end; the interval is stored already by each command.
        window_.endWithSession();
        application_.terminate();
    });

    connect(&updateNotification_, &DesktopNotifications::actionInvoked, this,
            [this](const QString& key) {
                if (key == "download")
                    openDownloadPage();
                else if (key == "decline")
                    updateDeclined_ = true;
            });

    // The settings, once the options dialog has changed them.
    settings_.onChange([this](SettingsGroup group) { followSettings(group); });
}

void Program::startUp() {
    if (Autostart::exists())
        window_.items().autostart->setChecked(true);

    // A writer killed mid-write may have left a temporary file behind.
    removeStaleTemporaries(settings_.path());
    removeStaleTemporaries(passwordKeyPath());
    removeStaleTemporaries(planCachePath());

    window_.markInterval(refresher_.schedule().restore());
    window_.placeAtRightEdge();

    if (settings_.firstStart())
        notices_.welcome();
    applyStartTheme();

    const Settings& settings = settings_.settings();
    if (!settings.autoSavePath.empty())
        removeStaleTemporaries(settings.autoSavePath);
    notices_.setMode(notifyModeOf(settings.notifyMode));

    // The first refresh ends after start-up; it is never announced.
    firstRefreshPending_ = true;
    refresher_.showKeptPlan();
}

void Program::refreshOnceTheKeptPlanShows() {
    // A kept plan that the view lays out now is on the screen before the
    // first fetch starts; a view that does not get ready holds the first
    // refresh up for a moment only. One that waits for the window to come
    // up holds it up not at all: the plan counts as shown once it is laid
    // out, or once a fetched plan takes its place.
    auto start = [this] {
        if (firstRefreshPending_ && !std::exchange(firstRefreshAsked_, true))
            refresher_.refreshPlan();
    };
    auto shown = std::make_shared<QMetaObject::Connection>();
    *shown = connect(&window_.planView(), &PlanView::stateChanged, this,
                     [this, start, shown](PlanView::State state) {
                         if (state != PlanView::State::Complete)
                             return;
                         disconnect(*shown);
                         refresher_.keptPlanShown();
                         // Not from inside the view's own signal: the
                         // refresh waits for the view.
                         QTimer::singleShot(0, this, start);
                     });
    QTimer::singleShot(window_.planView().waitsToBeSeen() ? 0 : kKeptPlanWaitMs, this, start);
}

void Program::showPlan(const ShownDocument& document) {
    window_.planView().setLocalImagesAllowed(refresher_.serviceLocal());
    displayFailed_ = !window_.showPlanDocument(document);
}

OptionsDialog& Program::optionsDialog() {
    if (!options_) {
        options_ = std::make_unique<OptionsDialog>(settings_);
        connect(options_.get(), &OptionsDialog::themePicked, this, &Program::pickTheme);
        connect(options_.get(), &OptionsDialog::notificationPicked, this,
                &Program::tryNotification);
        connect(options_.get(), &OptionsDialog::saved, this, &Program::saveSettings);
    }
    return *options_;
}

void Program::openOptions() {
    OptionsDialog& options = optionsDialog();
    // A minimised dialog comes back as it was, with what was typed.
    options.setWindowState(options.windowState() & ~Qt::WindowMinimized);
    options.show();
    options.raise();
    options.activateWindow();
}

void Program::showStatus(const QString& line, const QString& toolTip) {
    status_ = line;
    showStatusLine();
    trayIcon_.setToolTip(toolTip);
}

void Program::showStatusLine() {
    QString shown = status_;
    if (displayFailed_)
        shown = QString("Anzeige fehlgeschlagen: Die Ansicht hat nicht reagiert, der nächste "
                        "Abruf versucht es wieder.") +
                (status_.isEmpty() ? QString() : " " + status_);
    // What went wrong takes the line; the way back to the plan comes back
    // once a refresh has nothing to say.
    window_.setStatusLine(shown.isEmpty() ? noTrayLine_ : shown);
}

void Program::tellNoTray() {
    const QString text = QStringLiteral(
        "Kein Infobereich für das Symbol gefunden. Nach Esc bringt „mirvel --show“ den Plan "
        "zurück, auch als Tastenkürzel des Desktops; unter GNOME zeigt die Erweiterung "
        "„AppIndicator“ das Symbol.");
    if (trayIcon_.showsNotifications()) {
        trayIcon_.showBalloon("Mirvel", text, BalloonKind::Information, kNoTrayNoticeMs, false);
        return;
    }
    noTrayLine_ = text;
    showStatusLine();
}

void Program::trayArrived() {
    noTrayLine_.clear();
    showStatusLine();
}

void Program::firstRefreshOver() {
    // The first refresh is never announced, however late it comes.
    if (std::exchange(firstRefreshPending_, false) && startupFinished_)
        notices_.startupFinished();
}

void Program::finishStartup() {
    startupFinished_ = true;
    if (!firstRefreshPending_)
        notices_.startupFinished();
}

void Program::applyStartTheme() {
    const Settings& settings = settings_.settings();
    if (settings.theme)
        pickTheme(*settings.theme, fromBytes(settings.themeFile));
}

void Program::pickTheme(Theme theme, const QString& file) {
    style_.setTheme(theme);
    if (theme == Theme::Custom)
        applyThemeFile(style_, toBytes(file));
}

void Program::tryNotification(NotifyMode mode) {
    trayIcon_.removeBalloon();
    alert_.fadeOut();
    notices_.tryMode(mode);
}

void Program::saveSettings(const Settings& edited) {
    // Saving always refreshes; a value the file refuses ends it.
    guarded([&] {
        settings_.save(edited);
        refresher_.refreshPlan();
    });
}

void Program::followSettings(SettingsGroup group) {
    // A mode of no name announces nothing.
    if (group == SettingsGroup::Notices)
        notices_.setMode(
            listedNotifyMode(settings_.settings().notifyMode).value_or(NotifyMode::None));
}

void Program::showUpdateNotice() {
    if (updateDeclined_)
        return;
    // Asked of the server only until the notification went out.
    if (window_.placement() == WindowPlacement::Toggle &&
        (updateNotified_ || updateNotification_.offersActions())) {
        if (!std::exchange(updateNotified_, true))
            updateNotification_.showWithActions(
                application_.title(), "Es gibt eine neuere Version von diesem Programm.",
                {"download", "Downloaden", "decline", "kein Bedarf"});
        return;
    }
    if (!updateNotice_) {
        updateNotice_ = std::make_unique<UpdateNotice>(window_.placement());
        // "kein Bedarf" holds for the rest of the run; the check goes on
        // after every refresh and would bring the notice back each time.
        connect(updateNotice_.get(), &UpdateNotice::declined, this,
                [this] { updateDeclined_ = true; });
    }
    if (!updateNotice_->isVisible())
        updateNotice_->show();
}

void Program::showAlert(const QString& header, const QString& text) {
    // The alert places itself in the work area's corner, which a Wayland
    // compositor does not allow: there the notification server shows it.
    if (window_.placement() == WindowPlacement::Toggle && trayIcon_.showsNotifications()) {
        trayIcon_.showBalloon(header, text, BalloonKind::Information, RefreshNotices::kBalloonMs,
                              true);
        return;
    }
    alert_.setHeaderText(header);
    alert_.setMessageText(text);
    alert_.showAlert();
}

} // namespace mirvel
