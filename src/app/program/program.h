#pragma once

#include "alert/desktop_alert.h"
#include "config/settings.h"
#include "desktop_notifications.h"
#include "notices/refresh_notices.h"
#include "options/options_dialog.h"
#include "qtnetwork/network_fetch.h"
#include "refresh/plan_refresher.h"
#include "secret_service_vault.h"
#include "theme/style.h"
#include "tray/plan_window.h"
#include "tray_icon.h"
#include "update/update_notice.h"
#include "update_check/update_checker.h"

#include <QObject>
#include <memory>

namespace mirvel {

class Application;

// The one place that knows every part: it makes them, connects them and
// runs the start-up. The program's own parts fetch with fetchPage; tests
// give them a stand-in.
class Program : public QObject {
    Q_OBJECT
public:
    explicit Program(Application& application, FetchFunction fetch = fetchFromNetwork,
                     WindowPlacement placement = windowPlacementOfThisPlatform());
    ~Program() override;

    // Read once at start; every part asks it.
    SettingsStore& settings() { return settings_; }
    PlanWindow& planWindow() { return window_; }
    TrayIcon& trayIcon() { return trayIcon_; }
    DesktopAlert& alert() { return alert_; }
    // The colours of the panel and the alert; every change is told by
    // styleChanged.
    Style& style() { return style_; }
    // The options dialog, made when first opened: most runs never open it.
    OptionsDialog& optionsDialog();
    PlanRefresher& refresher() { return refresher_; }
    RefreshNotices& notices() { return notices_; }
    // The update notice, made when first needed.
    UpdateNotice* updateNotice() { return updateNotice_.get(); }

    // The windows are made: refreshes are told from now on.
    void finishStartup();
    // No tray host came: how to bring the plan back is told once, as a
    // notification where a server runs, else in the window's status line
    // until a host comes (trayArrived).
    void tellNoTray();
    void trayArrived();
    // The first refresh is still to come, or a refresh or an update check
    // is under way.
    bool busy() const {
        return firstRefreshPending_ || refresher_.refreshing() || updateChecker_.checking();
    }

signals:
    // The style changed: the plan window's panel follows, then the alert.
    void styleChanged(const Style& style);

private:
    void connectParts();
    void startUp();
    void applyStartTheme();
    void pickTheme(Theme theme, const QString& file);
    void tryNotification(NotifyMode mode);
    void saveSettings(const Settings& edited);
    void followSettings(SettingsGroup group);
    void showUpdateNotice();
    void showAlert(const QString& header, const QString& text);
    void showPlan(const ShownDocument& document);
    void showStatus(const QString& line, const QString& toolTip);
    void showStatusLine();
    void openOptions();
    void refreshOnceTheKeptPlanShows();
    void firstRefreshOver();

    Application& application_;
    SecretServiceVault vault_;
    SettingsStore settings_;
    PlanRefresher refresher_;
    UpdateChecker updateChecker_;
    RefreshNotices notices_;
    std::unique_ptr<OptionsDialog> options_;
    Style style_;
    // Outlives the window, which comes and goes through it.
    TrayIcon trayIcon_;
    // Made after the parts it talks to, so that it goes before them and
    // nothing it says on its way out reaches a part that is gone.
    PlanWindow window_;
    // Owned by the window as the desktop sees it (shown above it), and
    // gone before it.
    DesktopAlert alert_{&window_};
    std::unique_ptr<UpdateNotice> updateNotice_;
    // The update notice as a notification with buttons, where the window
    // cannot place itself and the server shows buttons; once a run.
    DesktopNotifications updateNotification_;
    bool updateNotified_ = false;
    bool updateDeclined_ = false;
    // The last document could not be shown: the view did not get ready.
    bool displayFailed_ = false;
    // The refresh's line, and the line that tells there is no tray.
    QString status_;
    QString noTrayLine_;
    // The first refresh waits for the kept plan to show; start-up ends with it.
    bool firstRefreshPending_ = false;
    bool firstRefreshAsked_ = false;
    bool startupFinished_ = false;
};

} // namespace mirvel
