/*
 * Checks how settings and the sealed password are written, read and recovered, with real files in
 * a temporary folder that the fixture's environment variables point to. Tests prepare the file as
 * raw text through store() or by writing through ConfigFile. They then read at one of three
 * levels: ConfigFile for a single key, SettingsStore for the stored access values, or asked(),
 * which also fills gaps with the service's own values. The later tests damage the key file and
 * look at what is read and saved afterwards.
 */
#include "config/config_file.h"
#include "config/password.h"
#include "config/settings.h"
#include "files/ini_file.h"
#include "service/plan_request.h"
#include "support/temp_dir.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace mirvel {
namespace {

using test::ScopedEnv;
using test::TempDir;

class Config : public testing::Test {
protected:
    // Declared first because the variables below take their paths from it; it is also destroyed
    // last, after they are restored.
    TempDir dir;
    ScopedEnv appData{"APPDATA", dir.path().string()};
    ScopedEnv data{"XDG_DATA_HOME", (dir / "data").string()};
    // Where asked() gives "q", the default was used and no stored password.
    ScopedEnv password{"MIRVEL_DEFAULT_PASSWORD", "q"};

    // Replaces the whole file. The stream is a temporary, so the bytes are written out when the
    // statement ends.
    void store(const std::string& bytes) {
        std::ofstream(dir / "mirvel.ini", std::ios::binary) << bytes;
    }
};

// What the plan service is asked with: the stored values, its own where
// they are empty.
AccessValues asked() {
    // Builds a new SettingsStore on each call, so that a change made to the files in between is
    // seen.
    return serviceAccess(SettingsStore().settings().access);
}

TEST_F(Config, PathFollowsAppDataThenTheUserConfigFolder) {
    EXPECT_EQ(configFilePath(), dir / "mirvel.ini");
    {
        // An empty variable counts as unset, which moves the search on: APPDATA, then
        // XDG_CONFIG_HOME, then .config under HOME.
        ScopedEnv empty("APPDATA", "");
        ScopedEnv xdg("XDG_CONFIG_HOME", "/x/conf");
        EXPECT_EQ(configFilePath(), "/x/conf/mirvel.ini");
        ScopedEnv home("HOME", "/home/anna");
        ScopedEnv noXdg("XDG_CONFIG_HOME", "");
        EXPECT_EQ(configFilePath(), "/home/anna/.config/mirvel.ini");
    }
}

TEST_F(Config, WithoutAFileEveryReaderGetsItsDefault) {
    ConfigFile config;
    EXPECT_EQ(asked().school, "401046");
    EXPECT_EQ(asked().user, "s");
    EXPECT_EQ(asked().password, "q");
    EXPECT_EQ(asked().schoolClass, "6imi");
    // ConfigFile does not know the service's values: an absent school reads as -1 here although
    // asked() gives 401046. Theme and NotifyMode fall back to 0 instead.
    EXPECT_EQ(config.readInt(Key::School), -1);
    EXPECT_EQ(config.readInt(Key::RefreshInterval), -1);
    EXPECT_EQ(config.readInt(Key::Opens), -1);
    EXPECT_EQ(config.readInt(Key::Theme), 0);
    EXPECT_EQ(config.readInt(Key::NotifyMode), 0);
    EXPECT_EQ(config.readInt(Key::UpdateCheck), -1);
    EXPECT_EQ(config.readText(Key::AutoSavePath), "");
    // Reading alone must not create the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "mirvel.ini"));
}

TEST_F(Config, StoredValuesAreReadAsTextOrAsIntegers) {
    // One value for each way of reading: "0x10" stays text or becomes 16, blanks around 60000 are
    // dropped, an empty user counts as absent, and 1800000abc gives the default -1 rather than its
    // leading digits.
    store("[access]\nschool=0x10\nuser=\nclass=7b\n[prefs]\nint =  60000  \nopens=1800000abc\n"
          "F5=257\n[save]\nauto=/home/anna/plan.html\n");
    ConfigFile config;
    EXPECT_EQ(asked().school, "0x10");
    EXPECT_EQ(config.readInt(Key::School), 16);
    EXPECT_EQ(asked().user, "s");
    EXPECT_EQ(asked().schoolClass, "7b");
    EXPECT_EQ(config.readInt(Key::RefreshInterval), 60000);
    EXPECT_EQ(config.readInt(Key::Opens), -1);
    EXPECT_EQ(config.readInt(Key::NotifyMode), 257);
    EXPECT_EQ(config.readText(Key::AutoSavePath), "/home/anna/plan.html");
}

TEST_F(Config, PasswordIsStoredSealedAndReadBack) {
    ConfigFile config;
    config.writeText(Key::Password, "g&heim 1");
    // Read through IniFile, as ConfigFile would open the seal and hide what is really in the file.
    const std::string stored = IniFile(dir / "mirvel.ini").read("access", "pwd").value();
    EXPECT_TRUE(stored.starts_with(kProtectedMarker)) << stored;
    EXPECT_EQ(stored.find("heim"), std::string::npos);
    EXPECT_EQ(config.readText(Key::Password), "g&heim 1");
}

TEST_F(Config, PlainPasswordFromAnOlderFileIsUsedAsItIs) {
    store("[access]\npwd=alt\n");
    EXPECT_EQ(asked().password, "alt");
}

TEST_F(Config, PasswordThatDoesNotOpenIsToldAndNothingTakesItsPlace) {
    const auto expectUnreadable = [](const char* name) {
        // Taken from SettingsStore and not from asked(), which would put "q" in place of the empty
        // password.
        const AccessSettings access = SettingsStore().settings().access;
        EXPECT_EQ(access.password, "") << name;
        EXPECT_NE(access.passwordProblem.find("lässt sich hier nicht öffnen"), std::string::npos)
            << name << ": " << access.passwordProblem;
    };
    ConfigFile config;
    config.writeText(Key::Password, "geheim");
    const std::string sealed = IniFile(dir / "mirvel.ini").read("access", "pwd").value();

    struct Case {
        const char* name;
        std::string stored;
    };
    std::string flipped = sealed;
    // Swaps the last character for one that is sure to differ, even if it was already 'A'.
    flipped.back() = flipped.back() == 'A' ? 'B' : 'A';
    for (const Case& c :
         {Case{"damaged", flipped}, Case{"not_base64", std::string(kProtectedMarker) + "%%%"},
          Case{"too_short", std::string(kProtectedMarker) + "AAAA"},
          Case{"marker_alone", std::string(kProtectedMarker)}}) {
        store("[access]\npwd=" + c.stored + "\n");
        expectUnreadable(c.name);
    }

    // The undamaged value goes back first, so that only the missing key file can be the cause.
    store("[access]\npwd=" + sealed + "\n");
    std::filesystem::remove(passwordKeyPath());
    expectUnreadable("key file gone");

    // The next save seals with a fresh key.
    config.writeText(Key::Password, "neu");
    EXPECT_EQ(config.readText(Key::Password), "neu");
}

TEST_F(Config, KeyFileIsTheOwnersAlone) {
    ConfigFile().writeText(Key::Password, "geheim");
    auto perms = std::filesystem::status(passwordKeyPath()).permissions();
    EXPECT_EQ(perms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(Config, KeyFileOpenToOthersIsClosedAndOneOfAnotherUserIsNotUsed) {
    ConfigFile config;
    config.writeText(Key::Password, "geheim");
    ::chmod(passwordKeyPath().c_str(), 0644);
    // Has to come before the look at the mode: reading the password is what narrows 0644 to 0600.
    EXPECT_EQ(config.readText(Key::Password), "geheim");
    EXPECT_EQ(std::filesystem::status(passwordKeyPath()).permissions(),
              std::filesystem::perms(0600));

    // Only root may give a file to another user, so the rest is skipped for everyone else.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the key file away needs root";
    ASSERT_EQ(::chown(passwordKeyPath().c_str(), 65534, 65534), 0);
    EXPECT_EQ(asked().password, "q");
}

TEST_F(Config, KeyFileThatIsNoFileOfAKeysSizeReadsAsMissing) {
    ConfigFile config;
    config.writeText(Key::Password, "geheim");
    std::filesystem::remove(passwordKeyPath());
    // The device never ends, so a reader that took the key file to its end would not return.
    std::filesystem::create_symlink("/dev/zero", passwordKeyPath());
    EXPECT_EQ(asked().password, "q");
}

TEST_F(Config, EmptyPasswordStaysEmpty) {
    ConfigFile().writeText(Key::Password, "");
    // The key is there with an empty value, which is not the same as being absent. With nothing to
    // seal, no key file is made either.
    EXPECT_EQ(IniFile(dir / "mirvel.ini").read("access", "pwd"), "");
    EXPECT_FALSE(std::filesystem::exists(passwordKeyPath()));
}

TEST_F(Config, RefusedWriteNamesTheFile) {
    // A folder named by APPDATA has to exist already; the one under XDG_CONFIG_HOME is created
    // when needed.
    ScopedEnv elsewhere("APPDATA", (dir / "missing").string());
    try {
        ConfigFile().writeInt(Key::RefreshInterval, 0);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "In " + (dir / "missing" / "mirvel.ini").string() +
                                             " kann nicht geschrieben werden");
    }
}

TEST_F(Config, UserConfigFolderIsCreatedWhenMissing) {
    ScopedEnv noAppData("APPDATA", "");
    // Two levels are missing, and both have to be made.
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "fresh" / "config").string());
    ConfigFile().writeInt(Key::Opens, 0);
    EXPECT_EQ(IniFile(dir / "fresh" / "config" / "mirvel.ini").read("prefs", "opens"), "0");
}

TEST_F(Config, KeyFileLostReplacedOrUnreadableLeavesTheDefaultUntilTheNextSave) {
    ConfigFile config;
    const auto key = passwordKeyPath();
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // bytes is copied into the returned function because the parameter is gone by the time it
    // runs; key lives as long as the test and can be a reference.
    auto replaceWith = [&](std::string bytes) {
        return [&key, bytes] { std::ofstream(key, std::ios::binary | std::ios::trunc) << bytes; };
    };
    // 32 other bytes stand for a different key, and the four of "kurz" for a file cut short.
    for (const Case& c : {Case{"missing", [&] { std::filesystem::remove(key); }},
                          Case{"other_key", replaceWith(std::string(32, 'k'))},
                          Case{"cut_short", replaceWith("kurz")}}) {
        // Each round seals again, so the damage always meets a password that could be read until
        // then.
        config.writeText(Key::Password, "geheim");
        c.damage();
        EXPECT_EQ(asked().password, "q") << c.name;
        config.writeText(Key::Password, "neu");
        EXPECT_EQ(config.readText(Key::Password), "neu") << c.name;
    }

    // Read by the owner without the right to: the same, and the fresh key
    // replaces the file.
    config.writeText(Key::Password, "geheim");
    ::chmod(key.c_str(), 0);
    // Root reads a file whatever its mode, so the check may run in a child process as another
    // user. Expectations failing there would not reach this process, hence the plain bool.
    EXPECT_TRUE(test::asUnprivilegedUser(dir.path(), [&] {
        ConfigFile mine;
        if (asked().password != "q")
            return false;
        mine.writeText(Key::Password, "neu");
        return mine.readText(Key::Password) == "neu";
    }));
}

TEST_F(Config, FolderInPlaceOfTheKeyFileGivesTheDefaultAndASaveErrorNamingIt) {
    ConfigFile config;
    config.writeText(Key::Password, "geheim");
    std::filesystem::remove(passwordKeyPath());
    // A folder can be neither read as a key nor replaced by writing a file, so reading falls back
    // while saving reports an error.
    std::filesystem::create_directory(passwordKeyPath());
    EXPECT_EQ(asked().password, "q");
    try {
        config.writeText(Key::Password, "neu");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "In " + passwordKeyPath().string() + " kann nicht geschrieben werden");
    }
    // The refused save must not leave "neu" behind as the password.
    EXPECT_EQ(asked().password, "q");
}

} // namespace
} // namespace mirvel
