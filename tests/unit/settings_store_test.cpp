/*
 * Checks how a settings store reads, saves and reports the values kept in mirvel.ini. The fixture
 * gives each test a temporary folder and points the environment variables at it before a store is
 * built, so the store finds the file the test wrote. A save is judged from three sides: the file
 * read back through IniFile, the settings the store holds, and the groups told to the listener.
 * Two tests make a save fail, one before the first write and one partway through.
 */
#include "config/settings.h"
#include "files/ini_file.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

using test::ScopedEnv;
using test::TempDir;

class Store : public testing::Test {
protected:
    TempDir dir;
    // Members are built in declaration order, so dir must stay above the two variables that take
    // their values from it.
    ScopedEnv appData{"APPDATA", dir.path().string()};
    ScopedEnv data{"XDG_DATA_HOME", (dir / "data").string()};

    void write(const std::string& bytes) {
        std::ofstream(dir / "mirvel.ini", std::ios::binary) << bytes;
    }
    std::optional<std::string> stored(const char* section, const char* key) {
        return IniFile(dir / "mirvel.ini").read(section, key);
    }
};

TEST_F(Store, ReadsTheFileOnceAndHoldsEveryValueAsStored) {
    write("[access]\nschool=0x10\nuser=\nclass=7b\nserver=plan.schule.at:8080\n[prefs]\nint=60000\n"
          "theme=4\nmytheme=/t/rot.ini\nF5=257\nUpdate=0\n[save]\nauto=/home/anna/plan.html\n");
    const SettingsStore store;
    // Replaces the file after the store has read it; class must still come out as 7b, not 9z.
    write("[access]\nclass=9z\n");
    const Settings& s = store.settings();
    EXPECT_EQ(s.access, (AccessSettings{"", "0x10", "", "", "7b", "plan.schule.at:8080"}));
    EXPECT_EQ(s.refreshInterval, 60000);
    EXPECT_EQ(s.theme, Theme::Custom);
    EXPECT_EQ(s.themeFile, "/t/rot.ini");
    EXPECT_EQ(s.notifyMode, 257);
    EXPECT_FALSE(s.updateNotice);
    EXPECT_EQ(s.autoSavePath, "/home/anna/plan.html");
}

TEST_F(Store, SavingWritesTheEditedValuesAndTellsEachGroupThatChanged) {
    write("[access]\nclass=5a\n[prefs]\nopens=0\n");
    SettingsStore store;
    std::vector<SettingsGroup> told;
    store.onChange([&](SettingsGroup group) { told.push_back(group); });

    Settings edited = store.settings();
    edited.access.schoolClass = "7b";
    edited.access.school = "0x10";
    edited.theme = Theme::Blue;
    store.save(edited);
    // Two access fields changed, yet Access is told once, and before View.
    EXPECT_EQ(told, (std::vector<SettingsGroup>{SettingsGroup::Access, SettingsGroup::View}));
    EXPECT_EQ(stored("access", "class"), "7b");
    EXPECT_EQ(stored("access", "school"), "16") << "a number typed in any form is stored as such";
    EXPECT_EQ(store.settings().access.school, "16");
    EXPECT_EQ(stored("prefs", "theme"), "1");

    told.clear();
    edited = store.settings();
    // The bad number is dropped without failing the save, so the held 16 stays and no group is
    // told.
    edited.access.school = "keine Zahl";
    store.save(edited);
    EXPECT_TRUE(told.empty()) << "nothing changed";
    EXPECT_EQ(stored("access", "school"), "16")
        << "a school number that is no number is not written";

    store.storeInterval(300000);
    EXPECT_EQ(told, std::vector<SettingsGroup>{SettingsGroup::Refresh});
    EXPECT_EQ(stored("prefs", "int"), "300000");
}

// A save the file refuses halfway keeps what was written before the
// refusal, tells it, and leaves the rest as it was.
TEST_F(Store, ARefusedSaveKeepsWhatWasWrittenBeforeIt) {
    write("[access]\nuser=alt\nclass=5a\n");
    SettingsStore store;
    std::vector<SettingsGroup> told;
    store.onChange([&](SettingsGroup group) { told.push_back(group); });
    // The password's key cannot be made where a file stands in its folder's place.
    std::ofstream(dir / "data", std::ios::binary) << "";
    Settings edited = store.settings();
    edited.access.user = "neu";
    edited.access.password = "geheim";
    edited.access.schoolClass = "7b";
    EXPECT_THROW(store.save(edited), std::runtime_error);
    // These values show the write order: user goes in, the password throws, and class, which comes
    // after it, keeps 5a in memory and in the file.
    EXPECT_EQ(store.settings().access.user, "neu");
    EXPECT_EQ(store.settings().access.password, "");
    EXPECT_EQ(store.settings().access.schoolClass, "5a");
    EXPECT_EQ(stored("access", "class"), "5a");
    EXPECT_EQ(told, std::vector<SettingsGroup>{SettingsGroup::Access});
}

TEST_F(Store, AServerThatIsNoAddressIsRefusedBeforeAnythingIsWritten) {
    SettingsStore store;
    Settings edited = store.settings();
    edited.access.user = "anna";
    edited.access.server = "http://";
    EXPECT_THROW(store.save(edited), std::runtime_error);
    // The address check precedes the first write, so even the valid user name leaves no file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "mirvel.ini"));
    EXPECT_EQ(store.settings().access.user, "");
}

TEST_F(Store, TheFirstStartIsMarkedOnce) {
    SettingsStore store;
    EXPECT_TRUE(store.firstStart());
    EXPECT_FALSE(store.firstStart());
    EXPECT_EQ(stored("prefs", "opens"), "0");
    // A new store reads opens=0 back from the file, so the mark outlasts the object that set it.
    EXPECT_FALSE(SettingsStore().firstStart());
}

} // namespace
} // namespace mirvel
