#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <vector>

namespace mirvel {
namespace test {

// A session bus of the test's own: it starts only the services a test puts
// in `services()`, never one of the machine's.
class PrivateBus {
public:
    PrivateBus() = default;
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus();

    // False where no dbus-daemon is installed or it did not start.
    bool start();

    // A connection of its own, as another program would have.
    QDBusConnection connect(const QString& name) {
        connections_.push_back(name);
        return QDBusConnection::connectToBus(address_, name);
    }
    void disconnect(const QString& name) { QDBusConnection::disconnectFromBus(name); }

    const QTemporaryDir& services() const { return services_; }
    // As other programs find the bus: DBUS_SESSION_BUS_ADDRESS.
    const QString& address() const { return address_; }

private:
    QTemporaryDir services_;
    QTemporaryFile config_;
    QProcess bus_;
    QString address_;
    std::vector<QString> connections_;
};

} // namespace test
} // namespace mirvel
