#include "single_instance.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace mirvel {

namespace {

constexpr int kAnswerMs = 3000;
// Another start holds the lock only while it looks and starts listening.
constexpr int kLockWaitMs = 30000;
const QByteArray kShowRequest = "show\n";

QString keyHash(const QString& key) {
    return QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// The user's runtime folder: the user's alone (Qt makes sure of it, or
// gives none).
QString socketFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString notGuardedWarning(const QString& path) {
    return "Mirvel kann nicht prüfen, ob es schon läuft: " + path +
           " ist belegt. Ein weiterer Start öffnet ein zweites Mirvel.";
}

} // namespace

SingleInstance::SingleInstance(const QString& key, QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), busName_("org.mirvel.Mirvel.i" + keyHash(key)),
      socketPath_(socketFolder() + "/mirvel-" + keyHash(key) + ".socket") {}

SingleInstance::~SingleInstance() {
    if (onBus_) {
        bus_.unregisterObject("/");
        bus_.unregisterService(busName_);
    }
}

bool SingleInstance::claim() {
    if (!bus_.isConnected())
        return claimSocket();
    // Taken only when nobody holds it; the bus frees it when the holder's
    // connection ends, however the holder ended.
    if (!bus_.registerService(busName_)) {
        if (bus_.interface() && bus_.interface()->isServiceRegistered(busName_))
            return false;
        // A bus that lets nobody take the name: the socket decides.
        return claimSocket();
    }
    bus_.registerObject("/", this, QDBusConnection::ExportScriptableSlots);
    onBus_ = true;
    return true;
}

bool SingleInstance::handOver() {
    if (bus_.isConnected() && !bySocket_) {
        const QDBusMessage call =
            QDBusMessage::createMethodCall(busName_, "/", "org.mirvel.Mirvel", "Show");
        return bus_.call(call, QDBus::Block, kAnswerMs).type() == QDBusMessage::ReplyMessage;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kAnswerMs))
        return false;
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    // The running program closes the connection once it took the request.
    return socket.waitForDisconnected(kAnswerMs) ||
           socket.state() == QLocalSocket::UnconnectedState;
}

void SingleInstance::Show() {
    emit showWanted();
}

bool SingleInstance::claimSocket() {
    bySocket_ = true;
    // Without a folder of the user's own there is no safe place for the
    // socket: the program runs without telling others.
    if (socketFolder().isEmpty())
        return true;
    // Two starts at once look and listen one after the other. A lock left
    // by a program that was killed is taken over; anything but a file
    // there would keep every start waiting.
    const QString lockPath = socketPath_ + ".lock";
    QLockFile lock(lockPath);
    const QFileInfo lockInfo(lockPath);
    if ((lockInfo.exists() && !lockInfo.isFile()) || !lock.tryLock(kLockWaitMs))
        warning_ = notGuardedWarning(lockPath);
    // Someone answers there: that one runs. A socket left by a program that
    // was killed answers nobody and is taken over.
    QLocalSocket probe;
    probe.connectToServer(socketPath_);
    if (probe.waitForConnected(kAnswerMs))
        return false;
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    if (!server_->listen(socketPath_)) {
        warning_ = notGuardedWarning(socketPath_);
        return true;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::takeConnections);
    return true;
}

void SingleInstance::takeConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < kShowRequest.size())
                return;
            // Bounded: a request is one short line.
            const QByteArray request = socket->read(kShowRequest.size());
            socket->disconnectFromServer();
            socket->deleteLater();
            if (request == kShowRequest)
                emit showWanted();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace mirvel
