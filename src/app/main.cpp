#include "../options/form2.h"
#include "../platform/application.h"
#include "../platform/browser_view.h"
#include "../tray/form1.h"

#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    mirvel::BrowserView::prepareEngine();
    mirvel::Application application(argc, argv);
    application.ShowMainForm = false;
    application.setTitle("Mirvel");
    mirvel::TForm1 form1(application);
    mirvel::TForm2 form2(form1, application);
    form1.setOptionsDialog(&form2);
    application.Tag = 1;
    // Without any tray the window is the only way in; it shows at once.
    if (application.ShowMainForm || !QSystemTrayIcon::isSystemTrayAvailable())
        form1.show();
    return application.exec();
}
