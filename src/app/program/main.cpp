#include "platform/application.h"
#include "platform/browser_view.h"
#include "program/program.h"

#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    mirvel::BrowserView::prepareEngine();
    mirvel::Application application(argc, argv);
    application.setTitle("Mirvel");
    mirvel::Program program(application);
    program.finishStartup();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        program.planWindow().showRisen();
    return application.exec();
}
