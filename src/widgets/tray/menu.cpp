#include "core/interval.h"
#include "platform/application.h"
#include "tray/plan_window.h"

#include <QActionGroup>
#include <QMenu>

namespace mirvel {

void PlanWindow::createMenu() {
    PopupMenu1 = new QMenu(this);
    auto command = [this](QAction* item, void (PlanWindow::*handler)()) {
        connect(item, &QAction::triggered, this,
                [this, handler] { application_.guarded([this, handler] { (this->*handler)(); }); });
    };

    Minimieren1 = PopupMenu1->addAction("Ausblenden");
    command(Minimieren1, &PlanWindow::Minimieren1Click);
    N6 = PopupMenu1->addSeparator();
    Aktualisieren1 = PopupMenu1->addAction("Aktualisieren");
    command(Aktualisieren1, &PlanWindow::Aktualisieren1Click);

    Automatischaktualisieren1 = PopupMenu1->addMenu("Automatisch aktualisieren");
    IntervalGroup = new QActionGroup(this);
    IntervalGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    auto interval = [this](const char* caption, std::int32_t ms) {
        QAction* item = Automatischaktualisieren1->addAction(caption);
        item->setCheckable(true);
        IntervalGroup->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, ms] { application_.guarded([this, ms] { IntervalClick(ms); }); });
        return item;
    };
    N1Stunde1 = interval("1 Stunde", kIntervals[0]);
    N30min1 = interval("30 min", kIntervals[1]);
    N15min1 = interval("15 min", kIntervals[2]);
    N5min1 = interval("5 min", kIntervals[3]);
    N1min1 = interval("1 min", kIntervals[4]);
    N3 = Automatischaktualisieren1->addSeparator();
    Nie1 = interval("Nie", kIntervals[5]);

    N2 = PopupMenu1->addSeparator();
    Speichernunter1 = PopupMenu1->addAction("Mirvel speichern unter...");
    command(Speichernunter1, &PlanWindow::Speichernunter1Click);
    N4 = PopupMenu1->addSeparator();
    Optionen1 = PopupMenu1->addAction("Optionen...");
    command(Optionen1, &PlanWindow::Optionen1Click);
    ProgrammmitWindowsstarten1 = PopupMenu1->addAction("Programm mit Windows starten");
    ProgrammmitWindowsstarten1->setCheckable(true);
    connect(ProgrammmitWindowsstarten1, &QAction::triggered, this, [this] {
        application_.guarded(
            [this] { ProgrammmitWindowsstarten1Click(ProgrammmitWindowsstarten1); });
    });
    N1 = PopupMenu1->addSeparator();
    Programmbeenden1 = PopupMenu1->addAction("Programm beenden");
    command(Programmbeenden1, &PlanWindow::Programmbeenden1Click);
}

} // namespace mirvel
