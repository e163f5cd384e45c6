/*
 * Follows a password between the settings, the ini file and the keyring, with FakeVault standing
 * for the keyring. With a keyring the file holds a marker and the vault the password; without one
 * the file holds the password sealed. The tests build a second store on the same file to see what
 * was really kept. Where a stored password cannot be read, the store gives an empty password
 * together with a passwordProblem text, and the last test follows that text into the plan sources,
 * which must then send nothing.
 */
#include "config/config_file.h"
#include "config/password.h"
#include "config/settings.h"
#include "config/stored_password.h"
#include "features/fake_fetch.h"
#include "files/ini_file.h"
#include "plan_source.h"
#include "support/fake_vault.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

using test::FakeVault;
using test::ScopedEnv;
using test::TempDir;

class StoredPasswords : public testing::Test {
protected:
    TempDir dir;
    ScopedEnv appData{"APPDATA", dir.path().string()};
    ScopedEnv data{"XDG_DATA_HOME", (dir / "data").string()};
    FakeVault vault;

    void write(const std::string& bytes) {
        std::ofstream(dir / "mirvel.ini", std::ios::binary) << bytes;
    }
    std::string storedPassword() {
        return IniFile(dir / "mirvel.ini").read("access", "pwd").value_or("<none>");
    }
    // What the options hand back when only the class was changed.
    static Settings classChanged(const SettingsStore& store) {
        Settings edited = store.settings();
        edited.access.schoolClass = "6b";
        return edited;
    }
};

TEST_F(StoredPasswords, TheKeyringHoldsThePasswordAndTheFileOnlySaysSo) {
    SettingsStore store(&vault);
    Settings edited = store.settings();
    edited.access.password = "g&heim 1";
    store.save(edited);
    EXPECT_EQ(storedPassword(), kKeyringMarker);
    EXPECT_EQ(vault.held, "g&heim 1");
    // The store that saved still has the password in memory, so a fresh one has to fetch it
    // through the marker.
    EXPECT_EQ(SettingsStore(&vault).settings().access.password, "g&heim 1");

    // An emptied field takes ours out of the keyring too.
    edited.access.password.clear();
    store.save(edited);
    EXPECT_EQ(storedPassword(), "");
    EXPECT_FALSE(vault.held);
}

TEST_F(StoredPasswords, ASealedPasswordMovesToTheKeyringAtTheNextSave) {
    // Writing through ConfigFile involves no keyring, which gives the sealed form that the store
    // finds here.
    ConfigFile().writeText(Key::Password, "alt");
    ASSERT_TRUE(storedPassword().starts_with(kProtectedMarker));
    SettingsStore store(&vault);
    EXPECT_EQ(store.settings().access.password, "alt");
    // The password itself is unchanged; saving another field is enough to move it.
    store.save(classChanged(store));
    EXPECT_EQ(storedPassword(), kKeyringMarker);
    EXPECT_EQ(vault.held, "alt");
}

TEST_F(StoredPasswords, WithoutAKeyringThePasswordIsSealedIntoTheFile) {
    vault.there = false;
    SettingsStore store(&vault);
    Settings edited = store.settings();
    edited.access.password = "geheim";
    store.save(edited);
    EXPECT_TRUE(storedPassword().starts_with(kProtectedMarker)) << storedPassword();
    // The missing keyring is noticed before a write to it is tried.
    EXPECT_EQ(vault.writes, 0);
    EXPECT_EQ(SettingsStore(&vault).settings().access.password, "geheim");
}

TEST_F(StoredPasswords, AKeyringThatRefusesFailsTheSaveAndKeepsWhatWasStored) {
    write("[access]\npwd=alt\n");
    SettingsStore store(&vault);
    // The keyring is there but refuses, which differs from having none: the save throws and does
    // not fall back to sealing the password into the file.
    vault.failure = "Zugriff verweigert";
    Settings edited = store.settings();
    edited.access.password = "neu";
    EXPECT_THROW(store.save(edited), std::runtime_error);
    EXPECT_EQ(storedPassword(), "alt");
    EXPECT_EQ(store.settings().access.password, "alt");
}

// Whatever keeps the password from being read, it is told, nothing is put
// in its place, and only a newly typed one replaces the stored value.
TEST_F(StoredPasswords, OneThatCannotBeReadIsToldAndKeptUntilANewOneIsTyped) {
    ConfigFile().writeText(Key::Password, "geheim");
    // Taken while the key file exists; the first case then removes that key, leaving a sealed
    // value that cannot be opened.
    const std::string sealed = storedPassword();
    struct Case {
        const char* name;
        std::string stored;
        std::function<void(FakeVault&)> keyring;
        bool withKeyring = true;
        const char* told;
    };
    const auto none = [](FakeVault&) {};
    const Case cases[] = {
        {"key_file_gone", sealed, [](FakeVault&) { std::filesystem::remove(passwordKeyPath()); },
         true, "lässt sich hier nicht öffnen"},
        {"keyring_locked", std::string(kKeyringMarker),
         [](FakeVault& v) { v.failure = "Schlüsselbund gesperrt"; }, true,
         "(Schlüsselbund gesperrt)"},
        {"keyring_gone", std::string(kKeyringMarker), [](FakeVault& v) { v.there = false; }, true,
         "Schlüsselbund"},
        {"not_in_the_keyring", std::string(kKeyringMarker), none, true, "fehlt im Schlüsselbund"},
        {"no_keyring_at_all", std::string(kKeyringMarker), none, false, "nicht erreichbar"},
    };
    for (const Case& c : cases) {
        // Each case ends with a new password saved, so without this reset the not_in_the_keyring
        // case could find the one left by the case before.
        vault = {};
        write("[access]\nclass=5a\npwd=" + c.stored + "\n");
        // The fault has to be in place before the store is built, because the password is read
        // then.
        c.keyring(vault);
        SettingsStore store(c.withKeyring ? &vault : nullptr);
        const AccessSettings& access = store.settings().access;
        EXPECT_EQ(access.password, "") << c.name;
        EXPECT_NE(access.passwordProblem.find(c.told), std::string::npos)
            << c.name << ": " << access.passwordProblem;

        // Saving another field while the password is unreadable must not write the empty password
        // over the stored value.
        store.save(classChanged(store));
        EXPECT_EQ(storedPassword(), c.stored) << c.name;
        EXPECT_FALSE(store.settings().access.passwordProblem.empty()) << c.name;

        // This unlocks the locked keyring, but there stays false for keyring_gone. In that case,
        // and with no keyring at all, the new password is sealed into the file.
        vault.failure.clear();
        Settings edited = store.settings();
        edited.access.password = "neu";
        store.save(edited);
        EXPECT_EQ(store.settings().access.password, "neu") << c.name;
        EXPECT_TRUE(store.settings().access.passwordProblem.empty()) << c.name;
        EXPECT_EQ(SettingsStore(c.withKeyring ? &vault : nullptr).settings().access.password, "neu")
            << c.name;
    }
}

// With a password that cannot be read no source sends anything: not without
// it, and not the plan service's own in its place. The kept plan stays the
// plan of these access values.
TEST(PasswordFault, NothingIsSentWithoutTheStoredPassword) {
    test::FeatureEnvironment environment;
    for (const char* source : {"service", "page", "webuntis", "indiware"}) {
        // An answer lies ready, so a source that did send would get a page and leave a call
        // behind.
        test::FakeFetch fetch{test::answered("<html>fremd</html>"), {}};
        AccessSettings access{source, "401046", "anna", "", "5a", "https://plan.schule.de"};
        // Taken before the problem is set, to compare with the owner found afterwards: an
        // unreadable password must not make the kept plan look like someone else's.
        const std::string owner = planSourceFor(access)->owner(access);
        access.passwordProblem = "Das Passwort fehlt im Schlüsselbund";
        SourceContext context;
        context.fetch = fetch.function();
        const auto unreadable = planSourceFor(access);
        const SourceOutcome outcome = unreadable->fetchPlan(access, context);
        EXPECT_FALSE(outcome.plan) << source;
        EXPECT_TRUE(outcome.passwordFault) << source;
        EXPECT_EQ(outcome.failure, access.passwordProblem) << source;
        EXPECT_TRUE(fetch.calls.empty()) << source;
        EXPECT_EQ(unreadable->owner(access), owner) << source;
    }
}

} // namespace
} // namespace mirvel
