#include "reading/contained_rows.h"
#include "single_instance.h"
#include "widgets/private_bus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sys/prctl.h>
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

// Something not ours where the socket or its lock belongs: the start goes
// on at once and says that a later start would run beside it.
TEST_F(WithoutBus, AForeignObjectAtTheSocketOrItsLockIsToldNotWaitedFor) {
    const QString key = "/home/anna/.config/mirvel.ini";
    for (const QString suffix : {".lock", ""}) {
        SingleInstance instance(key, none());
        const QString path = instance.socketPath() + suffix;
        ASSERT_TRUE(QDir().mkpath(path + "/inside"));
        EXPECT_TRUE(instance.claim()) << suffix.toStdString();
        EXPECT_TRUE(instance.warning().contains(path)) << instance.warning().toStdString();
        ASSERT_TRUE(QDir(path).removeRecursively());
    }
    SingleInstance clean(key, none());
    EXPECT_TRUE(clean.claim());
    EXPECT_TRUE(clean.warning().isEmpty()) << clean.warning().toStdString();
}

// The program of the next test: claims the socket, then reads plan pages
// as rows for ever, one that holds the parser up after the other.
TEST_F(WithoutBus, ProgramReadingRows) {
    if (qEnvironmentVariable("MIRVEL_TEST_ROLE") != "program")
        GTEST_SKIP() << "started by AReaderOfPlanPagesHoldsNothingOfTheProgramAndEndsWithIt";
    qputenv("XDG_RUNTIME_DIR", qgetenv("MIRVEL_TEST_RUNTIME"));
    SingleInstance running(qEnvironmentVariable("MIRVEL_TEST_KEY"), none());
    if (!running.claim())
        std::_Exit(3);
    // Tags nested this deep take the parser minutes.
    std::string deep = "<table><tr><td>";
    for (int i = 0; i < 300000; ++i)
        deep += "<div>";
    for (;;)
        (void)readPlanRowsContained(deep, std::chrono::minutes(10));
}

// The process that reads a page as rows is no copy of the program: once the
// program was killed, it holds no socket a later start would hand over to,
// and it ends with the program.
TEST_F(WithoutBus, AReaderOfPlanPagesHoldsNothingOfTheProgramAndEndsWithIt) {
    const QString key = "/home/anna/.config/mirvel.ini";
    // Orphans come to this process, so that the reader can be waited for.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MIRVEL_TEST_ROLE", "program");
    environment.insert("MIRVEL_TEST_KEY", key);
    environment.insert("MIRVEL_TEST_RUNTIME", runtime.path());
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=WithoutBus.ProgramReadingRows"});
    ASSERT_TRUE(program.waitForStarted());
    const QString parent = QString::number(program.processId());
    pid_t reader = 0;
    const auto findReader = [&] {
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            QFile stat("/proc/" + entry + "/stat");
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // pid (name) state ppid ...: any process the program started.
            const QString fields = QString::fromLatin1(stat.readAll());
            const QStringList after = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
            if (after.size() > 1 && after[1] == parent)
                reader = entry.toInt();
        }
        return reader > 0;
    };
    ASSERT_TRUE(QTest::qWaitFor(findReader, 60000)) << "no reader started";
    program.kill();
    ASSERT_TRUE(program.waitForFinished());

    SingleInstance next(key, none());
    EXPECT_TRUE(next.claim()) << "a start after the kill handed over to the reader";
    int status = 0;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ::waitpid(reader, &status, WNOHANG) == reader; }, 60000))
        << "the reader outlived the program";
    if (::waitpid(reader, &status, WNOHANG) == 0) {
        ::kill(reader, SIGKILL);
        ::waitpid(reader, &status, 0);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

} // namespace
} // namespace mirvel
