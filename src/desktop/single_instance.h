#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QLocalServer;

namespace mirvel {

// The one running program of a configuration: the first start claims a
// name, on the session bus where one runs, else a local socket in a folder
// of the user's own; a later start hands over to it ("show the window") and
// ends. The name comes from the configuration file's path, so programs of
// other configurations (another user, APPDATA) run beside each other.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mirvel.Mirvel")
public:
    // `key` tells instances apart (the configuration file's path); without
    // a bus the local socket is used.
    explicit SingleInstance(const QString& key, QDBusConnection bus = QDBusConnection::sessionBus(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the name: true when this is the one program of its key, which
    // then answers later starts. False when another one holds it.
    bool claim();
    // Asks the running program to show its window; false when it did not
    // answer within a few seconds.
    bool handOver();

    // Why a claim that gave true cannot keep a later start from running
    // beside this one (something not ours at the socket's path or its
    // lock's); empty when it can.
    const QString& warning() const { return warning_; }

    // The name on the bus, and the local socket's path.
    const QString& busName() const { return busName_; }
    const QString& socketPath() const { return socketPath_; }

public slots:
    // What a later start calls on the bus.
    Q_SCRIPTABLE void Show();

signals:
    // A later start asked for the window.
    void showWanted();

private:
    bool claimSocket();
    void takeConnections();

    QDBusConnection bus_;
    QString busName_;
    QString socketPath_;
    QLocalServer* server_ = nullptr;
    QString warning_;
    bool onBus_ = false;
    // The bus could not decide (none, or a name nobody may take).
    bool bySocket_ = false;
};

} // namespace mirvel
