#include "config/config_file.h"
#include "config/password.h"
#include "core/atomic_file.h"
#include "core/interval.h"
#include "platform/application.h"
#include "platform/autostart.h"
#include "platform/timer.h"
#include "tray/plan_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace mirvel {

void PlanWindow::FormCreate() {
    // The view follows the panel on all four sides (resizeEvent).

    if (Autostart::exists())
        for (QAction* item : PopupMenu1->actions())
            if (item->text() == "Programm mit Windows starten")
                item->setChecked(true);

    // A writer killed mid-write may have left a temporary file behind.
    removeStaleTemporaries(configFilePath());
    removeStaleTemporaries(passwordKeyPath());
    ConfigFile config;

    const QList<QAction*> intervalItems = {N1Stunde1, N30min1, N15min1, N5min1, N1min1, Nie1};
    if (auto choice = intervalChoice(config.readInt(Key::Int))) {
        intervalItems[qsizetype(*choice)]->setChecked(true);
    } else {
        N30min1->setChecked(true);
        Timer1->setInterval(kDefaultInterval);
        config.writeInt(Key::Int, kDefaultInterval);
    }

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().width() - width(), y());

    // An interval that does not read back keeps the designed two minutes.
    const std::int32_t interval = config.readInt(Key::Int);
    Timer1->setInterval(interval == -1 ? 120000 : interval);

    if (config.readInt(Key::Opens) == -1) {
        config.writeInt(Key::Opens, 0);
        ShowWelcome();
    }

    ApplyStartTheme(config);

    FAutoSavePath = config.readText(Key::Auto);
    if (!FAutoSavePath.empty())
        removeStaleTemporaries(FAutoSavePath);
    FNotifyMode = static_cast<std::uint8_t>(config.readInt(Key::F5));

    Timer1Timer();
}

void PlanWindow::FormClose() {
    ConfigFile().writeInt(Key::Int, Timer1->Interval());
}

void PlanWindow::endWithSession() {
    // The session may end; the interval is stored already by each command.
    sessionEnding_ = true;
    application_.Terminate();
}

} // namespace mirvel
