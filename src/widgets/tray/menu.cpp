#include "config/keys.h"
#include "panel/header_panel.h"
#include "plan_view.h"
#include "tray/plan_window.h"

#include <QActionGroup>
#include <QMenu>
#include <QShortcut>

namespace mirvel {

void PlanWindow::createMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName("planMenu");
    // The keyboard's ways to a window's menu open it at the caption, where
    // a click opens it, wherever the focus is in the window.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, panel_, &HeaderPanel::openMenu);
    }
    MenuItems& m = items_;

    // Each item has a letter to choose it by (the texts stay as they are).
    // Where a host opens the menu on a click (and the window does not rise
    // by itself), its first item is the way to the plan.
    m.showOrHide = menu_->addAction("&Anzeigen");
    connect(m.showOrHide, &QAction::triggered, this, [this] {
        if (isVisible())
            putAway();
        else
            showOnRequest();
    });
    menu_->addSeparator();
    m.refresh = menu_->addAction("A&ktualisieren");
    connect(m.refresh, &QAction::triggered, this, &PlanWindow::refreshRequested);

    m.intervals = menu_->addMenu("Au&tomatisch aktualisieren");
    m.intervalGroup = new QActionGroup(this);
    m.intervalGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (std::size_t i = 0; i < kIntervals.size(); ++i) {
        const IntervalChoice& choice = kIntervals[i];
        if (choice.milliseconds == 0)
            m.intervals->addSeparator();
        QAction* item = m.intervals->addAction(QString::fromUtf8(choice.caption));
        item->setCheckable(true);
        m.intervalGroup->addAction(item);
        // The menu has already moved the mark when this comes.
        connect(item, &QAction::triggered, this,
                [this, ms = choice.milliseconds] { emit intervalChosen(ms); });
        m.interval[i] = item;
    }

    menu_->addSeparator();
    m.saveAs = menu_->addAction("Mirvel &speichern unter...");
    connect(m.saveAs, &QAction::triggered, this, &PlanWindow::chooseSaveFile);
    menu_->addSeparator();
    m.options = menu_->addAction("&Optionen...");
    connect(m.options, &QAction::triggered, this, [this] {
        makeRoomForDialog();
        emit optionsRequested();
    });
    // The start with the desktop session: on Linux, the login.
    m.autostart = menu_->addAction("&Mit der Anmeldung starten");
    m.autostart->setCheckable(true);
    connect(m.autostart, &QAction::triggered, this, &PlanWindow::autostartChosen);
    menu_->addSeparator();
    m.quit = menu_->addAction("Programm &beenden");
    connect(m.quit, &QAction::triggered, this, &PlanWindow::close);
}

void PlanWindow::createViewMenu() {
    // In place of the engine's own menu, whose "Back" would leave the plan:
    // what makes sense on a plan.
    viewMenu_ = new QMenu(this);
    viewMenu_->setObjectName("viewMenu");
    connect(viewMenu_->addAction("&Aktualisieren"), &QAction::triggered, this,
            &PlanWindow::refreshRequested);
    connect(viewMenu_->addAction("&Speichern unter..."), &QAction::triggered, this,
            &PlanWindow::chooseSaveFile);
    viewMenu_->addSeparator();
    connect(viewMenu_->addAction("&Kopieren"), &QAction::triggered, this,
            [this] { planView_->copySelection(); });
    connect(viewMenu_->addAction("A&lles auswählen"), &QAction::triggered, this,
            [this] { planView_->selectAll(); });
    connect(planView_, &PlanView::contextMenuWanted, this,
            [this](const QPoint& at) { viewMenu_->popup(at); });
}

void PlanWindow::markInterval(std::size_t position) {
    items_.interval.at(position)->setChecked(true);
}

} // namespace mirvel
