// The program's own files in a folder others can write to: what another
// user plants there is never followed, and never written through.
#include "config/password.h"
#include "files/own_files.h"
#include "files/user_folders.h"
#include "plan/plan_cache.h"
#include "support/plans.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

namespace mirvel {
namespace {

namespace fs = std::filesystem;

// Reads with a plain stream, independent of the functions under test. It follows links, and a file
// that cannot be opened gives an empty string.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the act as another user (nobody), as an attacker sharing the folder
// would; true when it succeeded.
bool asAnotherUser(const std::function<bool()>& act) {
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group has to change first, because after setuid the process no longer has the right
        // to do it. If either call fails, the act is not run, so it never happens as root by
        // mistake.
        const bool ok = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && act();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A cache and a data folder that every user may write to, as a shared
// XDG_CACHE_HOME would be, and a file of the user's that must stay as it is.
class SharedFolders : public testing::Test {
protected:
    // The order of these members matters: shared and victim are built from dir, and the two
    // variables from shared. They are destroyed in reverse, so the environment objects go before
    // the folder.
    test::TempDir dir;
    fs::path shared = dir / "shared";
    fs::path victim = dir / "authorized_keys";
    test::ScopedEnv cache{"XDG_CACHE_HOME", (shared / "cache").string()};
    test::ScopedEnv data{"XDG_DATA_HOME", (shared / "data").string()};

    void SetUp() override {
        // The skip ends SetUp and keeps the test body from running, since without root the child
        // could not change its user.
        if (::geteuid() != 0)
            GTEST_SKIP() << "another user can only be played as root";
        // The modes are set by chmod because the umask would trim those of create_directories.
        // With the sticky bit in 01777 everyone may add entries, but not remove those of others.
        // The outer folder gets 0755 so that the other user can reach the shared one.
        for (const fs::path& folder : {shared, shared / "cache", shared / "data"}) {
            fs::create_directories(folder);
            ::chmod(folder.c_str(), 01777);
        }
        ::chmod(dir.path().c_str(), 0755);
        std::ofstream(victim) << "ssh-ed25519 AAAA mine\n";
        ::chmod(victim.c_str(), 0600);
    }
    void expectVictimUntouched() {
        EXPECT_EQ(contentOf(victim), "ssh-ed25519 AAAA mine\n");
        // Reading follows links, so the content alone would not show that the file had been
        // swapped for one.
        EXPECT_FALSE(fs::is_symlink(victim));
    }
};

TEST_F(SharedFolders, AFolderAnotherUserMadeIsNeitherWrittenNorRead) {
    const fs::path keyPath = passwordKeyPath();
    ASSERT_TRUE(asAnotherUser([&] {
        for (const fs::path& file : {planCachePath(), keyPath}) {
            // The other user owns this folder but opens it to all, so a refusal cannot come from
            // missing write permission.
            fs::create_directories(file.parent_path());
            ::chmod(file.parent_path().c_str(), 0777);
            fs::create_symlink(victim, file);
        }
        return true;
    }));
    // Storing and loading report the refusal by their result, while protectPassword throws.
    EXPECT_FALSE(storePlanCache(test::keptPage("evil\nssh-rsa AAAA theirs\n", 0)));
    EXPECT_FALSE(loadPlanCache());
    EXPECT_THROW(protectPassword("geheim"), std::runtime_error);
    expectVictimUntouched();
}

TEST_F(SharedFolders, AFolderLinkedElsewhereIsRefused) {
    // Made by the test's own user, so the folder behind the link has the right owner and the link
    // itself must be the ground for refusal.
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    ASSERT_TRUE(asAnotherUser([&] {
        fs::create_symlink(elsewhere, planCachePath().parent_path());
        return true;
    }));
    EXPECT_FALSE(storePlanCache(test::keptPage("<p>Plan</p>", 0)));
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(SharedFolders, ALinkInTheUsersOwnFolderIsReplacedNeverFollowed) {
    // Both folders have to exist before links can be put into them, and they belong to the user,
    // unlike in the tests above.
    ASSERT_TRUE(ownFolderReady(planCachePath().parent_path()));
    ASSERT_TRUE(ownFolderReady(passwordKeyPath().parent_path()));
    fs::create_symlink(victim, planCachePath());
    fs::create_symlink(victim, passwordKeyPath());

    EXPECT_FALSE(loadPlanCache()) << "a link is no kept plan";
    // symlink_status looks at the link itself; a plain exists would follow it to the victim and
    // find a file.
    EXPECT_FALSE(fs::exists(fs::symlink_status(planCachePath()))) << "and it is removed";
    // Loading took the first link away, so storing needs a fresh one to replace.
    fs::create_symlink(victim, planCachePath());
    ASSERT_TRUE(storePlanCache(test::keptPage("<p>Plan</p>", 5)));
    EXPECT_FALSE(fs::is_symlink(planCachePath()));
    EXPECT_EQ(loadPlanCache()->plan.page, "<p>Plan</p>");

    const std::string sealed = protectPassword("geheim");
    EXPECT_FALSE(fs::is_symlink(passwordKeyPath()));
    // Getting the password back shows that a usable key was stored where the link had been.
    EXPECT_EQ(revealPassword(sealed), "geheim");
    expectVictimUntouched();
}

TEST(UserFolders, WithoutHomeTheUsersHomeFromThePasswordDatabase) {
    test::ScopedEnv home("HOME", "");
    ::unsetenv("HOME");
    // A relative XDG path is passed over like an empty one, and the folder under the home is
    // taken.
    test::ScopedEnv cache("XDG_CACHE_HOME", "relative/cache");
    test::ScopedEnv config("XDG_CONFIG_HOME", "");
    test::ScopedEnv data("XDG_DATA_HOME", "");
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_TRUE(entry);
    EXPECT_EQ(userCacheFolder(), fs::path(entry->pw_dir) / ".cache");
    EXPECT_EQ(userConfigFolder(), fs::path(entry->pw_dir) / ".config");
    // The same goes for HOME: a relative value leads back to the password database.
    test::ScopedEnv relative("HOME", "here");
    EXPECT_EQ(userDataFolder(), fs::path(entry->pw_dir) / ".local/share");
}

} // namespace
} // namespace mirvel
