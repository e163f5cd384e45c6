#include "platform/application.h"

#include "platform/message_box.h"
#include "platform/text.h"

namespace mirvel {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // Closing a dialog must not end a tray program; the main window's close
    // handler ends it.
    setQuitOnLastWindowClosed(false);
    Arguments = arguments().mid(1);
}

QString Application::Argument(int position) const {
    return position >= 1 && position <= Arguments.size() ? Arguments[position - 1] : QString();
}

void Application::HandleException(const std::exception& error) const {
    QString text = fromBytes(error.what());
    if (!text.endsWith('.'))
        text += '.';
    showMessageBox(BoxKind::Error, Title(), text);
}

void Application::guarded(const std::function<void()>& handler) const {
    try {
        handler();
    } catch (const std::exception& error) {
        HandleException(error);
    }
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

void Application::Terminate() {
    terminated_ = true;
    // The platform delivers the quit it is asked for at once, inside quit().
    ownQuit_ = true;
    quit();
    ownQuit_ = false;
}

} // namespace mirvel
