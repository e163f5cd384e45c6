#include "config/config_file.h"
#include "core/deployment.h"
#include "platform/application.h"
#include "platform/desktop_alert.h"
#include "platform/text.h"
#include "platform/tray_icon.h"
#include "tray/plan_window.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace mirvel {

namespace {

const QString kRefreshHeader = "Aktualisieren erfolgreich";
const QString kRefreshMessage = "Der Mirvel wurde soeben erfolgreich aktualisiert.";

QString welcomeText() {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString author = fromBytes(deploymentSetting(Deployment::Author));
    const QString mail = fromBytes(deploymentSetting(Deployment::AuthorMail));
    return QString("Willkommen bei %1 von %2!\n").arg(program, author) +
           "Um den Mirvel anzusehen, zeigen Sie mit der Maus auf das Icon.\n" +
           QString("Kritik, Fragen und Anregungen bitte per E-Mail an %1.\n").arg(mail) +
           "Viel Spass mit dem Mirvel.";
}

} // namespace

void PlanWindow::ShowWelcome() {
    DesktopAlert->setHeaderText("Mirvel");
    DesktopAlert->setMessageText(welcomeText());
    DesktopAlert->AlertAnzeigen();
}

void PlanWindow::WebBrowser1NavigateComplete2(const QUrl&) {
    if (application_.Tag != 1)
        return;
    if (FNotifyMode == 1) {
        JvTrayIcon1->SprechblaseAnzeigen(kRefreshHeader, kRefreshMessage, 2, 5000, true);
    } else if (FNotifyMode == 2) {
        DesktopAlert->setMessageText(kRefreshMessage);
        DesktopAlert->setHeaderText(kRefreshHeader);
        DesktopAlert->AlertAnzeigen();
    }
}

} // namespace mirvel
