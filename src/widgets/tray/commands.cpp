#include "config/config_file.h"
#include "core/file_bytes.h"
#include "platform/application.h"
#include "platform/autostart.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "tray/plan_window.h"

#include <QAction>
#include <QCoreApplication>

namespace mirvel {

void PlanWindow::IntervalClick(std::int32_t interval) {
    // The menu has already moved the mark. The same interval as before keeps
    // the running period.
    Timer1->setInterval(interval);
    ConfigFile().writeInt(Key::Int, Timer1->Interval());
}

void PlanWindow::Speichernunter1Click() {
    Save.initialPath = QCoreApplication::applicationFilePath();
    const auto chosen = Save.Execute(this);
    if (!chosen)
        return;
    writeFileBytes(toBytes(*chosen), FPlan);
}

void PlanWindow::Optionen1Click() {
    if (!Form2)
        return;
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}

void PlanWindow::ProgrammmitWindowsstarten1Click(QObject* sender) {
    auto* item = qobject_cast<QAction*>(sender);
    if (!item)
        return;
    // The menu has flipped the mark already, before the entry is touched.
    if (item->isChecked())
        Autostart::write(toBytes(QCoreApplication::applicationFilePath()));
    else
        Autostart::remove();
}

void PlanWindow::Programmbeenden1Click() {
    close();
}

void PlanWindow::JvNavPaneToolPanel1Close() {
    Minimieren1Click();
}

} // namespace mirvel
