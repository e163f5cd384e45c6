#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace mirvel {

// The application object: title, whether the main window is shown when the
// message loop starts, the start-up flag, and the standard error box.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    static Application* instance() { return static_cast<Application*>(qApp); }

    bool ShowMainForm = true;
    // 0 while the windows are created, 1 from then on.
    int Tag = 0;

    // The command line without the program; tests may set it.
    QStringList Arguments;
    // The argument at a position counted from 1, or the empty text.
    QString Argument(int position) const;

    QString Title() const { return applicationDisplayName(); }
    void setTitle(const QString& title) { setApplicationDisplayName(title); }

    // The standard error box: the error's text with a full stop added when it
    // has none, the title as caption, an error icon; the program goes on.
    void HandleException(const std::exception& error) const;

    // Runs a handler; an error it raises ends it and goes to the error box.
    // Qt must never see an exception leave a slot.
    void guarded(const std::function<void()>& handler) const;

    // Ends the message loop; the program then ends.
    void Terminate();
    bool Terminated() const { return terminated_; }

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

} // namespace mirvel
