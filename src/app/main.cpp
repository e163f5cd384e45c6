#include "../platform/application.h"
#include "../platform/browser_view.h"
#include "../tray/form1.h"

int main(int argc, char** argv) {
    mirvel::BrowserView::prepareEngine();
    mirvel::Application application(argc, argv);
    application.setTitle("Mirvel");
    mirvel::TForm1 form1(application);
    application.Tag = 1;
    if (application.ShowMainForm)
        form1.show();
    return application.exec();
}
