#include "platform/application.h"
#include "platform/browser_view.h"
#include "print/print_command.h"
#include "program/program.h"

#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    // The plan for scripts, the help and the version need no display.
    if (const std::optional<int> code = mirvel::runCommandLine(argc, argv))
        return *code;
    mirvel::BrowserView::prepare();
    mirvel::Application application(argc, argv);
    application.setTitle("Mirvel");
    mirvel::Program program(application);
    program.finishStartup();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        program.planWindow().showRisen();
    return application.exec();
}
