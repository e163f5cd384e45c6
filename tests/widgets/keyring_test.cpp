#include "config/settings.h"
#include "config/stored_password.h"
#include "files/ini_file.h"
#include "secret_service_vault.h"
#include "support/temp_dir.h"
#include "widgets/private_bus.h"

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

using test::PrivateBus;
using test::ScopedEnv;
using test::TempDir;

// A user's files and a session bus of the test's own; the keyring, where
// one is started, keeps its files there too.
class Keyring : public testing::Test {
protected:
    TempDir dir;
    ScopedEnv appData{"APPDATA", dir.path().string()};
    ScopedEnv home{"HOME", dir.path().string()};
    ScopedEnv data{"XDG_DATA_HOME", (dir / "data").string()};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path().string()};
    PrivateBus bus;
    QProcess keyring;

    void SetUp() override { ASSERT_TRUE(bus.start()); }
    void TearDown() override {
        keyring.kill();
        keyring.waitForFinished();
    }

    // GNOME Keyring on the test's bus: with an unlocked login keyring, as a
    // desktop session starts it, or bare, as the bus starts it on demand.
    bool startKeyring(bool loggedIn = true) {
        const QString daemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
        if (daemon.isEmpty())
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        keyring.setProcessEnvironment(environment);
        QStringList arguments{"--foreground", "--components=secrets"};
        if (loggedIn)
            arguments << "--unlock";
        keyring.start(daemon, arguments);
        if (!keyring.waitForStarted())
            return false;
        if (loggedIn)
            keyring.write("login-passwort");
        keyring.closeWriteChannel();
        QDBusConnection probe = bus.connect("probe");
        const auto named = [&] {
            return probe.interface()->isServiceRegistered("org.freedesktop.secrets").value();
        };
        // Bounded by the daemon: it either takes the name or ends.
        while (!named() && keyring.state() == QProcess::Running)
            keyring.waitForFinished(100);
        return named();
    }
    std::string storedPassword() {
        return IniFile(dir / "mirvel.ini").read("access", "pwd").value_or("<none>");
    }
    static void savePassword(SettingsStore& store, const std::string& password) {
        Settings edited = store.settings();
        edited.access.password = password;
        store.save(edited);
    }
};

TEST_F(Keyring, ThePasswordGoesToTheSecretServiceAndTheFileHoldsNone) {
    if (!startKeyring())
        GTEST_SKIP() << "gnome-keyring-daemon did not start";
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address().toStdString());
    SecretServiceVault vault;
    ASSERT_TRUE(vault.available());
    SettingsStore store(&vault);
    savePassword(store, "g&heim ü");
    EXPECT_EQ(storedPassword(), kKeyringMarker);

    SecretServiceVault another;
    const SettingsStore again(&another);
    EXPECT_EQ(again.settings().access.password, "g&heim ü");
    EXPECT_EQ(again.settings().access.passwordProblem, "");

    // The keyring emptied behind the program's back: told, nothing in its
    // place.
    another.erase();
    const AccessSettings gone = SettingsStore(&another).settings().access;
    EXPECT_EQ(gone.password, "");
    EXPECT_NE(gone.passwordProblem.find("fehlt im Schlüsselbund"), std::string::npos)
        << gone.passwordProblem;
}

TEST_F(Keyring, WithoutASecretServiceThePasswordIsSealedAndAMarkerIsTold) {
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address().toStdString());
    SecretServiceVault vault;
    EXPECT_FALSE(vault.available());
    SettingsStore store(&vault);
    savePassword(store, "geheim");
    EXPECT_NE(storedPassword().find("{mirvel-sealed}"), std::string::npos) << storedPassword();
    EXPECT_EQ(SettingsStore(&vault).settings().access.password, "geheim");

    IniFile(dir / "mirvel.ini").write("access", "pwd", std::string(kKeyringMarker));
    const AccessSettings unreadable = SettingsStore(&vault).settings().access;
    EXPECT_EQ(unreadable.password, "");
    EXPECT_FALSE(unreadable.passwordProblem.empty());
}

// Storing would open a dialog asking for a new keyring's password, which no
// one may be there to answer: the sealed file instead, at once.
TEST_F(Keyring, AKeyringNeverSetUpIsPassedOverAndThePasswordIsSealed) {
    if (!startKeyring(false))
        GTEST_SKIP() << "gnome-keyring-daemon did not start";
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address().toStdString());
    SecretServiceVault vault;
    EXPECT_FALSE(vault.available());
    SettingsStore store(&vault);
    savePassword(store, "geheim");
    EXPECT_NE(storedPassword().find("{mirvel-sealed}"), std::string::npos) << storedPassword();
}

TEST_F(Keyring, WithoutASessionBusNoneIsStartedAndThePasswordIsSealed) {
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "");
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", "");
    SecretServiceVault vault;
    EXPECT_FALSE(vault.available());
    SettingsStore store(&vault);
    savePassword(store, "geheim");
    EXPECT_NE(storedPassword().find("{mirvel-sealed}"), std::string::npos) << storedPassword();
}

} // namespace
} // namespace mirvel
