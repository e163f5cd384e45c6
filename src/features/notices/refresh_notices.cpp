/*
 * Decides which refresh results reach the user and emits them as balloon or alert signals; showing
 * them is left to the receivers. The refresh results pass through tell(), which picks the signal
 * from the mode in force. The welcome and the test of a mode bypass it, so they appear whatever
 * that mode is. Start-up and an already reported failure hold back further messages.
 */
#include "notices/refresh_notices.h"

#include "config/deployment.h"
#include "plan/plan_changes.h"
#include "qtcore/text.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace mirvel {

namespace {

const QString kRefreshHeader = "Aktualisieren erfolgreich";
const QString kRefreshMessage = "Der Mirvel wurde soeben erfolgreich aktualisiert.";
const QString kChangedHeader = "Plan geändert";

// What a change notice looks like, from rows of the sample plan.
QString sampleChange() {
    // Built with the same changeNoticeText() that formats plan changes, so the sample follows its
    // layout.
    PlanChanges changes;
    changes.added.push_back({{"Di, 15.12.", "3-4", "Physik", "Bauer", "Moser", "Physiksaal"}});
    changes.gone.push_back({{"Mo, 14.12.", "5", "Englisch", "Gruber", "—", "—", "entfällt"}});
    return fromBytes(changeNoticeText(changes));
}

QString welcomeText() {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString author = fromBytes(deploymentSetting(Deployment::Author));
    const QString mail = fromBytes(deploymentSetting(Deployment::AuthorMail));
    // Both values go in with one arg() call, so a "%2" inside the program's file name is not taken
    // for a placeholder.
    return QString("Willkommen bei %1 von %2!\n").arg(program, author) +
           "Um den Mirvel anzusehen, zeigen Sie mit der Maus auf das Icon.\n" +
           QString("Kritik, Fragen und Anregungen bitte per E-Mail an %1.\n").arg(mail) +
           "Viel Spass mit dem Mirvel.";
}

} // namespace

void RefreshNotices::refreshSucceeded() {
    // Reset before the mode is looked at, so a success ends the run of failures even in modes that
    // don't report it.
    failureTold_ = false;
    if (startupFinished_ && (mode_ == NotifyMode::Balloon || mode_ == NotifyMode::Alert))
        tell(kRefreshHeader, kRefreshMessage, BalloonKind::Information);
}

void RefreshNotices::planChanged(const QString& whatChanged) {
    if (mode_ == NotifyMode::ChangesBalloon || mode_ == NotifyMode::ChangesAlert)
        tell(kChangedHeader, whatChanged, BalloonKind::Information);
}

void RefreshNotices::refreshFailed(const QString& reason) {
    if (failureTold_ || !startupFinished_)
        return;
    // Stores whether the message really went out. With mode None tell() returns false, so after a
    // switch to Balloon during the same run of failures the next one is still reported; the one
    // after that is not.
    failureTold_ = tell("Aktualisieren fehlgeschlagen",
                        QString("Der Mirvel konnte nicht aktualisiert werden: %1.").arg(reason),
                        BalloonKind::Warning);
}

// Does not separate the modes for changes from the others: the callers choose which news suits the
// mode, while failures are told in all four.
bool RefreshNotices::tell(const QString& header, const QString& text, BalloonKind kind) {
    if (mode_ == NotifyMode::Balloon || mode_ == NotifyMode::ChangesBalloon)
        emit balloonWanted(header, text, kind);
    else if (mode_ == NotifyMode::Alert || mode_ == NotifyMode::ChangesAlert)
        emit alertWanted(header, text);
    else
        return false;
    return true;
}

void RefreshNotices::welcome() {
    emit alertWanted("Mirvel", welcomeText());
}

// Emits directly because tell() would go by mode_ instead of the mode being tried. A mode without
// a branch here shows nothing.
void RefreshNotices::tryMode(NotifyMode mode) {
    if (mode == NotifyMode::Balloon)
        emit balloonWanted(
            "Testnachricht",
            "Lorem ipsum nec te falli epicuri ullamcorper. In aeque abhorreant vis, nam mutat "
            "aliquyam at, oratio sententiae ex vel sea.",
            BalloonKind::None);
    else if (mode == NotifyMode::Alert)
        emit alertWanted("Testnachricht",
                         "Lorem ipsum debitis salutandi vis ei. No delectus forensibus vel. His ex "
                         "assum mediocrem, possit conclusionemque duo an, at posse.");
    else if (mode == NotifyMode::ChangesBalloon)
        emit balloonWanted(kChangedHeader, sampleChange(), BalloonKind::None);
    else if (mode == NotifyMode::ChangesAlert)
        emit alertWanted(kChangedHeader, sampleChange());
}

} // namespace mirvel
