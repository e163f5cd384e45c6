#include "single_instance.h"
#include "widgets/private_bus.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirvel {
namespace {

// A second start hands over, by the bus where one runs and by a local
// socket where none does. The handover blocks as a second process would,
// so it runs beside the first program's event loop.
bool handOverBeside(SingleInstance& later) {
    auto done = std::async(std::launch::async, [&] { return later.handOver(); });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        30000));
    return done.get();
}

void secondStartHandsOver(QDBusConnection first, QDBusConnection second, QDBusConnection third) {
    const QString key = "/home/anna/.config/mirvel.ini";
    std::optional<SingleInstance> running(std::in_place, key, first);
    ASSERT_TRUE(running->claim());
    QSignalSpy shown(&*running, &SingleInstance::showWanted);

    SingleInstance later(key, second);
    EXPECT_FALSE(later.claim()) << "one program of a configuration";
    EXPECT_TRUE(handOverBeside(later));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.count() == 1; }, 10000));

    SingleInstance other("/home/ben/.config/mirvel.ini", third);
    EXPECT_TRUE(other.claim()) << "another configuration runs beside it";

    // The first one ends: the next start is the program.
    running.reset();
    SingleInstance next(key, third);
    EXPECT_TRUE(next.claim());
}

TEST(SingleInstance, OnTheSessionBus) {
    test::PrivateBus bus;
    if (!bus.start())
        GTEST_SKIP() << "dbus-daemon is not installed";
    secondStartHandsOver(bus.connect("first"), bus.connect("second"), bus.connect("third"));
}

class WithoutBus : public testing::Test {
protected:
    QTemporaryDir runtime;
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    void SetUp() override {
        ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", oldRuntime); }
    static QDBusConnection none() { return QDBusConnection(QStringLiteral("mirvel-no-bus")); }
};

TEST_F(WithoutBus, ByALocalSocketInTheUsersRuntimeFolder) {
    secondStartHandsOver(none(), none(), none());
    const SingleInstance instance("x", none());
    EXPECT_TRUE(instance.socketPath().startsWith(runtime.path()));
}

TEST_F(WithoutBus, ASocketLeftByAKilledProgramIsTakenOver) {
    const QString key = "/home/anna/.config/mirvel.ini";
    const SingleInstance probe(key, none());
    // A socket file nobody listens on, as a killed program leaves it.
    const pid_t child = ::fork();
    if (child == 0) {
        SingleInstance dying(key, none());
        ::_exit(dying.claim() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(probe.socketPath()));
    SingleInstance next(key, none());
    EXPECT_TRUE(next.claim());
}

} // namespace
} // namespace mirvel
