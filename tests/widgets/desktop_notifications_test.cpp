/*
 * Checks DesktopNotifications against a fake notification server on a private D-Bus bus. The
 * fixture opens two connections, one for the server and one for the program, and exports the fake
 * object, but its well-known name is claimed only by startServing(), so each test decides when a
 * server appears. Calls cross the bus to the server's thread and are recorded under a mutex; the
 * test waits for the shown signal or polls before it reads a copy. Capabilities have to be set
 * before the name is claimed.
 */
#include "desktop_notifications.h"
#include "widgets/private_bus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <mutex>

namespace mirvel {
namespace {

// The arguments of one Notify call in their order on the bus, without the hints, which no test
// looks at.
struct NotifyCall {
    QString app;
    // The id of the notification to take the place of, or 0 for a new one.
    uint replaces;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    // In milliseconds; -1 leaves the time to the server.
    int timeout;
};

// A notification server that records its calls. It answers from a thread of
// its own, so that the one blocking question (the capabilities) gets its
// answer while the test's thread waits.
class FakeServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Read in the server's thread without the lock, so it is filled before a client can find the
    // server by its name.
    QStringList capabilities;

    // Hands out a copy made under the lock, so a test can go through it while further calls
    // arrive.
    std::vector<NotifyCall> notifies() {
        std::lock_guard lock(mutex_);
        return notifies_;
    }
    std::vector<uint> closes() {
        std::lock_guard lock(mutex_);
        return closes_;
    }

public slots:
    // The parameter types make up the D-Bus signature of the method, so the hints must be accepted
    // although they are dropped.
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap&, int timeout) {
        std::lock_guard lock(mutex_);
        notifies_.push_back({app, replaces, icon, summary, body, actions, timeout});
        // A replaced notification keeps its id, a new one gets the next. Starting from 40, a first
        // call gives 41, one that replaces 41 gives 41 again, and the next new one gives 42.
        return replaces ? replaces : ++lastId_;
    }
    void CloseNotification(uint id) {
        std::lock_guard lock(mutex_);
        closes_.push_back(id);
    }
    QStringList GetCapabilities() { return capabilities; }

private:
    std::mutex mutex_;
    std::vector<NotifyCall> notifies_;
    std::vector<uint> closes_;
    uint lastId_ = 40;
};

// A private bus with the fake server on it, and the program's connection.
class Notifications : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp leaves out the test's body, so nothing after this line runs without a
        // bus.
        if (!bus.start())
            GTEST_SKIP() << "dbus-daemon is not installed";
        serverBus.emplace(bus.connect("fake-server"));
        clientBus.emplace(bus.connect("program"));
        ASSERT_TRUE(serverBus->isConnected() && clientBus->isConnected());
        // Qt delivers the calls in the thread the object lives in, so the move is what takes the
        // slots off the test's thread.
        server.moveToThread(&serverThread);
        serverThread.start();
        server.capabilities = {"body", "body-markup"};
        ASSERT_TRUE(serverBus->registerObject("/org/freedesktop/Notifications", &server,
                                              QDBusConnection::ExportAllSlots));
    }
    void TearDown() override {
        // Runs after a skipped SetUp too, where the thread was never started and both calls return
        // at once. A running thread has to end here, as a QThread must not be destroyed while it
        // runs.
        serverThread.quit();
        serverThread.wait();
        server.moveToThread(QThread::currentThread());
    }
    void startServing() {
        ASSERT_TRUE(serverBus->registerService("org.freedesktop.Notifications"));
    }
    // Sends a balloon and waits until the server has given it its id.
    void showAndWait(DesktopNotifications& n, const QString& title, bool replace) {
        // The spy comes before the call so that the signal cannot be missed. Once this returns the
        // id is known, and a later call can replace or close this balloon.
        QSignalSpy shown(&n, &DesktopNotifications::shown);
        n.show(title, "Text", BalloonKind::None, 5000, replace);
        ASSERT_TRUE(shown.wait(10000));
    }

    // Members are destroyed in reverse order, so the bus, declared first, outlasts the connections
    // to it.
    test::PrivateBus bus;
    std::optional<QDBusConnection> serverBus;
    std::optional<QDBusConnection> clientBus;
    FakeServer server;
    QThread serverThread;
};

TEST_F(Notifications, AvailableOnlyWhileAServerOwnsTheName) {
    // Made while nobody owns the name, so a server that comes or goes later has to be noticed by
    // the same object.
    DesktopNotifications notifications(*clientBus);
    EXPECT_FALSE(notifications.available());
    startServing();
    EXPECT_TRUE(notifications.available());
    serverBus->unregisterService("org.freedesktop.Notifications");
    EXPECT_FALSE(notifications.available());
}

// Many desktops start their notification server on the first call. One
// that fails to start costs the balloon, never a hang.
TEST_F(Notifications, AServerTheBusStartsOnDemandCounts) {
    DesktopNotifications notifications(*clientBus);
    EXPECT_FALSE(notifications.available());
    // A service file makes the name one the bus can start on demand. The program it names does not
    // exist, so the start itself fails.
    QFile service(bus.services().filePath("notifications.service"));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.write("[D-BUS Service]\nName=org.freedesktop.Notifications\n"
                  "Exec=/nonexistent/notification-server\n");
    service.close();
    // Makes the bus read its service files again. The call blocks until the bus has answered, so
    // the new file counts in the next check.
    clientBus->call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "ReloadConfig"));
    EXPECT_TRUE(notifications.available());
    notifications.show("t", "x", BalloonKind::None, 5000, false);
    notifications.closeAll();
    // The fake server never claimed the name in this test, so nothing may have reached it.
    EXPECT_TRUE(server.notifies().empty());
}

TEST_F(Notifications, TellsTitleIconDisplayTimeAndAnEscapedText) {
    startServing();
    DesktopNotifications notifications(*clientBus);
    QSignalSpy shown(&notifications, &DesktopNotifications::shown);
    notifications.show("Aktualisieren fehlgeschlagen", "Fehler <500> & mehr", BalloonKind::Warning,
                       5000, false);
    ASSERT_TRUE(shown.wait(10000));
    const auto calls = server.notifies();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].app, "Mirvel");
    EXPECT_EQ(calls[0].replaces, 0u);
    EXPECT_EQ(calls[0].icon, "dialog-warning");
    EXPECT_EQ(calls[0].summary, "Aktualisieren fehlgeschlagen");
    // SetUp announces body-markup, so the server would read < and & as markup; they have to arrive
    // escaped.
    EXPECT_EQ(calls[0].body, "Fehler &lt;500&gt; &amp; mehr");
    EXPECT_EQ(calls[0].timeout, 5000);
}

TEST_F(Notifications, APlainTextServerGetsThePlainText) {
    // Replaces the list from SetUp before the name is claimed. Without body-markup an escaped text
    // would show its &lt; literally.
    server.capabilities = {"body"};
    startServing();
    DesktopNotifications notifications(*clientBus);
    QSignalSpy shown(&notifications, &DesktopNotifications::shown);
    notifications.show("t", "a < b", BalloonKind::None, 5000, false);
    ASSERT_TRUE(shown.wait(10000));
    EXPECT_EQ(server.notifies().at(0).body, "a < b");
}

TEST_F(Notifications, ReplaceEarlierTakesThePlaceOfTheLastOne) {
    startServing();
    DesktopNotifications notifications(*clientBus);
    // The first balloon gets id 41. The second names 41 and keeps it, and the third names 0 and so
    // becomes a new one.
    showAndWait(notifications, "erste", false);
    showAndWait(notifications, "zweite", true);
    showAndWait(notifications, "dritte", false);
    const auto calls = server.notifies();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].replaces, 41u) << "in the place of the first";
    EXPECT_EQ(calls[2].replaces, 0u) << "beside it";
}

TEST_F(Notifications, WithdrawingClosesEveryOneStillOpen) {
    startServing();
    DesktopNotifications notifications(*clientBus);
    showAndWait(notifications, "erste", false);
    showAndWait(notifications, "zweite", false);
    notifications.closeAll();
    // The close calls arrive in the server's thread some time after closeAll() returns, so the
    // test polls for both.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.closes().size() == 2; }, 10000));
    EXPECT_EQ(server.closes(), (std::vector<uint>{41, 42}));
    // Withdrawn once: nothing more to close.
    notifications.closeAll();
    // Also serves as a barrier: messages from one connection arrive in order, so a close sent by
    // the second closeAll() would be on record before this balloon is shown.
    showAndWait(notifications, "dritte", false);
    EXPECT_EQ(server.closes().size(), 2u);
}

// The pointer reaches the icon while the server has not yet said which id
// the balloon got: it is withdrawn as soon as the id comes.
TEST_F(Notifications, AWithdrawalBeforeTheIdArrivesClosesItOnArrival) {
    startServing();
    DesktopNotifications notifications(*clientBus);
    QSignalSpy shown(&notifications, &DesktopNotifications::shown);
    // No event loop runs between this call and closeAll(), so the shown signal, and with it the
    // id, is still to come when the withdrawal is made.
    notifications.show("eilig", "Text", BalloonKind::None, 5000, false);
    notifications.closeAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.closes().size() == 1; }, 10000));
    EXPECT_EQ(server.closes()[0], 41u);
    EXPECT_EQ(shown.count(), 0) << "it never counted as shown";
}

TEST_F(Notifications, ButtonsOnlyWhereTheServerShowsThem) {
    DesktopNotifications notifications(*clientBus);
    EXPECT_FALSE(notifications.offersActions()) << "no server";
    startServing();
    // A server is there now, but the capabilities from SetUp do not include actions.
    EXPECT_FALSE(notifications.offersActions());
    // Another server comes with other capabilities.
    serverBus->unregisterService("org.freedesktop.Notifications");
    QDBusConnection second = bus.connect("second-server");
    FakeServer withButtons;
    withButtons.capabilities = {"body", "actions"};
    ASSERT_TRUE(second.registerObject("/org/freedesktop/Notifications", &withButtons,
                                      QDBusConnection::ExportAllSlots));
    // The second server needs its own thread as well: the question for its capabilities blocks the
    // test's thread, which could not answer at the same time.
    QThread thread;
    withButtons.moveToThread(&thread);
    thread.start();
    ASSERT_TRUE(second.registerService("org.freedesktop.Notifications"));
    // The answer must be the new server's, not one remembered from the first.
    EXPECT_TRUE(notifications.offersActions());
    thread.quit();
    thread.wait();
    withButtons.moveToThread(QThread::currentThread());
}

// The server tells a pressed button to every client; only the buttons of
// our own notifications count.
TEST_F(Notifications, APressedButtonOfOursIsTold) {
    server.capabilities = {"body", "actions"};
    startServing();
    DesktopNotifications notifications(*clientBus);
    QSignalSpy shown(&notifications, &DesktopNotifications::shown);
    QSignalSpy invoked(&notifications, &DesktopNotifications::actionInvoked);
    // The list holds pairs of key and label: download is what comes back when the button is
    // pressed, Downloaden is what it says.
    notifications.showWithActions("Mirvel", "Neu", {"download", "Downloaden"});
    ASSERT_TRUE(shown.wait(10000));
    const auto calls = server.notifies();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].actions, (QStringList{"download", "Downloaden"}));
    EXPECT_EQ(calls[0].timeout, -1) << "the server's own time";

    auto press = [&](uint id, const QString& key) {
        QDBusMessage signal = QDBusMessage::createSignal(
            "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
        signal << id << key;
        serverBus->send(signal);
    };
    // Sent before our own press, and signals from one connection arrive in order. Once the
    // download press is in, this one has been handled too, so a count of exactly 1 shows it was
    // ignored.
    press(7, "foreign");
    // The first argument of the shown signal is the id the server gave, which is 41 here and not
    // the foreign 7.
    press(shown.at(0).at(0).toUInt(), "download");
    ASSERT_TRUE(invoked.wait(10000));
    ASSERT_EQ(invoked.count(), 1);
    EXPECT_EQ(invoked.at(0).at(0).toString(), "download");
}

} // namespace
} // namespace mirvel

#include "desktop_notifications_test.moc"
