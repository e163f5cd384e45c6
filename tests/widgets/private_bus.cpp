/*
 * Runs a dbus-daemon child process on a generated configuration and keeps the address it prints,
 * which connect() needs, so start() has to succeed first. Destruction closes the named connections
 * before it kills the daemon.
 */
#include "widgets/private_bus.h"

#include <QStandardPaths>

namespace mirvel {
namespace test {

PrivateBus::~PrivateBus() {
    for (const QString& name : connections_)
        QDBusConnection::disconnectFromBus(name);
    bus_.kill();
    bus_.waitForFinished();
}

bool PrivateBus::start() {
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty() || !config_.open())
        return false;
    config_.write(R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <servicedir>)" + services_.path().toUtf8() +
                  R"(</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    config_.close();
    // --nofork keeps the daemon in the process bus_ holds, so kill() reaches it; --print-address
    // supplies the line read below, awaited for ten seconds.
    bus_.start(daemon, {"--config-file=" + config_.fileName(), "--nofork", "--print-address"});
    if (!bus_.waitForReadyRead(10000))
        return false;
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    return !address_.isEmpty();
}

} // namespace test
} // namespace mirvel
