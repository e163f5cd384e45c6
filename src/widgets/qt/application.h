#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace mirvel {

// The application object: the title, the command line, and how the program
// ends, whether it ends itself or the desktop session ends it.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    static Application* instance() { return static_cast<Application*>(qApp); }

    // The command line without the program; tests may set it.
    QStringList commandLine;

    // The program's name in its boxes. Not the application's display name:
    // the platform would append that to every window title.
    static QString title();
    static void setTitle(const QString& title);

    // Ends the message loop; the program then ends.
    void terminate();
    bool isTerminated() const { return terminated_; }

signals:
    // The desktop session really ends (not a session save): the platform
    // asks the program to quit. The program is ending when this comes.
    void sessionEnded();

protected:
    bool event(QEvent* event) override;

private:
    bool terminated_ = false;
    bool ownQuit_ = false;
};

// The standard error box: the error's text with a full stop added when it
// has none, the program's title as caption, an error icon; the program goes
// on.
void showError(const std::exception& error);
void showErrorMessage(const QString& message);

// Runs a handler of a user's command or a timer; an error it raises ends it
// and goes to the error box. Qt must never see an exception leave a slot.
void guarded(const std::function<void()>& handler);

} // namespace mirvel
