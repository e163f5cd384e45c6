#include "options/form2.h"
#include "platform/application.h"
#include "platform/browser_view.h"
#include "tray/plan_window.h"

#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    mirvel::BrowserView::prepareEngine();
    mirvel::Application application(argc, argv);
    application.ShowMainForm = false;
    application.setTitle("Mirvel");
    mirvel::PlanWindow planWindow(application);
    mirvel::TForm2 form2(planWindow, application);
    planWindow.setOptionsDialog(&form2);
    application.Tag = 1;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        planWindow.showRisen();
    else if (application.ShowMainForm)
        planWindow.show();
    return application.exec();
}
