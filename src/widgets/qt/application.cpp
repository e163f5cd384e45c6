#include "qt/application.h"

#include "qt/message_box.h"
#include "qtcore/text.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace mirvel {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // Closing a dialog must not end a tray program; the main window's close
    // handler ends it.
    setQuitOnLastWindowClosed(false);
    // A Wayland compositor that lists the window anyway shows it under the
    // installed desktop entry's name and icon, not as an unknown program.
    setDesktopFileName(QStringLiteral("mirvel"));
    commandLine = arguments().mid(1);
    // The program speaks German; Qt's own dialogs and their messages too.
    auto* german = new QTranslator(this);
    if (german->load(QLocale(QLocale::German), "qtbase", "_",
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(german);
}

bool Application::event(QEvent* event) {
    // A session save only asks for data (commitDataRequest), which every
    // command has stored already. The end of the session comes as a quit
    // that the program did not start itself.
    if (event->type() == QEvent::Quit && !ownQuit_) {
        terminated_ = true;
        emit sessionEnded();
    }
    return QApplication::event(event);
}

void Application::terminate() {
    terminated_ = true;
    // The platform delivers the quit it is asked for at once, inside quit().
    ownQuit_ = true;
    quit();
    ownQuit_ = false;
}

namespace {
QString& programTitle() {
    static QString title;
    return title;
}
} // namespace

QString Application::title() {
    return programTitle();
}

void Application::setTitle(const QString& title) {
    programTitle() = title;
}

void showError(const std::exception& error) {
    showErrorMessage(fromBytes(error.what()));
}

void showErrorMessage(const QString& message) {
    QString text = message;
    if (!text.endsWith('.'))
        text += '.';
    showMessageBox(BoxKind::Error, Application::title(), text);
}

void guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        showError(error);
    }
}

} // namespace mirvel
