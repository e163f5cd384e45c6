#include "config/command_line.h"
#include "config/config_file.h"
#include "config/display_check.h"
#include "files/user_folders.h"
#include "plan_view.h"
#include "print/print_command.h"
#include "program/program.h"
#include "qt/application.h"
#include "single_instance.h"
#include "tray_icon.h"

#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

namespace {

// How long a tray host has to come before the program tells it has none.
constexpr int kNoTrayNoticeAfterMs = 30000;

} // namespace

int main(int argc, char** argv) {
    // The plan for scripts, the help and the version need no display.
    if (const std::optional<int> code = mirvel::runCommandLine(argc, argv))
        return *code;
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const bool showWanted = mirvel::parseCommandLine(arguments).show;
    if (const std::string missing = mirvel::missingDisplay(arguments, mirvel::environment);
        !missing.empty()) {
        std::fprintf(stderr, "mirvel: %s.\n", missing.c_str());
        return 1;
    }
    mirvel::PlanView::prepare();
    mirvel::Application application(argc, argv);
    application.setTitle("Mirvel");
    // One program per configuration: a second start brings up the first
    // one's window and ends.
    mirvel::SingleInstance instance(QString::fromStdString(mirvel::configFilePath().string()));
    if (!instance.claim()) {
        if (instance.handOver())
            return 0;
        std::fputs("mirvel: Mirvel läuft bereits, antwortet aber nicht.\n", stderr);
        return 1;
    }
    if (!instance.warning().isEmpty())
        std::fprintf(stderr, "mirvel: %s\n", instance.warning().toUtf8().constData());
    mirvel::Program program(application);
    QObject::connect(&instance, &mirvel::SingleInstance::showWanted, &program.planWindow(),
                     &mirvel::PlanWindow::showOnRequest);
    program.finishStartup();
    // At login the panel often comes after the program; one that has not
    // come after a while may never come (GNOME without an extension), and
    // the user learns how to bring the plan back.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        program.planWindow().showRisen();
        QObject::connect(&program.trayIcon(), &mirvel::TrayIcon::hostAppeared,
                         &program.planWindow(), &mirvel::PlanWindow::trayArrived);
        QObject::connect(&program.trayIcon(), &mirvel::TrayIcon::hostAppeared, &program,
                         &mirvel::Program::trayArrived);
        program.trayIcon().watchForHost();
        QTimer::singleShot(kNoTrayNoticeAfterMs, &program, [&program] {
            if (!QSystemTrayIcon::isSystemTrayAvailable())
                program.tellNoTray();
        });
    } else if (showWanted)
        program.planWindow().showOnRequest();
    return application.exec();
}
