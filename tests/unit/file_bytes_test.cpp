/*
 * Runs writeFileBytes, readFileBytes and removeStaleTemporaries on real files and checks what is
 * left on disk. A write normally builds the new bytes in a temporary file beside the target and
 * then puts it in the target's place, so a failure or a kill leaves the old content whole; where
 * that cannot be done, the target is written over. Write failures arrive as std::runtime_error.
 * Tests that need a resource limit or a sudden death fork a child, so the test process itself is
 * not hit.
 */
#include "files/atomic_file.h"
#include "files/file_bytes.h"
#include "support/temp_dir.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirvel {
namespace {

TEST(FileBytes, HoldsTheBytesExactlyAndReplacesAnOlderFile) {
    test::TempDir dir;
    // The length is given because a plain literal would end at the null byte: 6 for the tag, 1
    // line feed, 2 for the umlaut in UTF-8, 2 for the CRLF, 1 null and 1 letter make 13.
    const std::string doc = std::string("<html>\nä\r\n\0x", 13);
    // The older file is far longer than the 13 new bytes, so an overwrite that did not shorten it
    // would leave a tail of o's.
    std::ofstream(dir / "plan.html") << std::string(10000, 'o');
    writeFileBytes(dir / "plan.html", doc);
    EXPECT_EQ(readFileBytes(dir / "plan.html"), doc);
    writeFileBytes(dir / "plan.html", "");
    EXPECT_EQ(readFileBytes(dir / "plan.html"), "");
}

// Where a new file cannot take the old one's place, the old one is written
// over: a file with a second name (both keep seeing it), a folder the user
// may not create files in.
TEST(FileBytes, AFileWithTwoNamesIsWrittenInPlace) {
    test::TempDir dir;
    writeFileBytes(dir / "plan.html", "alt");
    // Both names now lead to one inode. Renaming a new file over plan.html would leave "alt" under
    // kopie.html and drop the link count to 1.
    ASSERT_EQ(::link((dir / "plan.html").c_str(), (dir / "kopie.html").c_str()), 0);
    writeFileBytes(dir / "plan.html", "neu");
    EXPECT_EQ(readFileBytes(dir / "kopie.html"), "neu");
    EXPECT_EQ(std::filesystem::hard_link_count(dir / "plan.html"), 2u);
}

TEST(FileBytes, AFolderThatTakesNoNewFileStillTakesTheWrite) {
    test::TempDir dir;
    writeFileBytes(dir / "plan.html", "alt");
    ::chmod(dir.path().c_str(), 0500);
    // Root passes the folder's mode bits, so the check has to run as a user they bind. The
    // lambda's result is the verdict: the existing file takes "neu" although no temporary can be
    // made beside it.
    EXPECT_TRUE(test::asUnprivilegedUser(dir.path(), [&] {
        writeFileBytes(dir / "plan.html", "neu");
        // A new file has nothing to be written over, so here the write must throw; arriving at the
        // return means it did not.
        try {
            writeFileBytes(dir / "neu.html", "x");
            return false;
        } catch (const std::runtime_error&) {
        }
        return readFileBytes(dir / "plan.html") == "neu";
    }));
    ::chmod(dir.path().c_str(), 0700);
}

TEST(FileBytes, MissingFolderNamesTheFullPathAndTheReason) {
    test::TempDir dir;
    // Two levels are missing or new, but the reason is the folder: creating the file gives ENOENT,
    // whose system text ends the message.
    const auto path = dir / "nowhere" / "plan.html";
    try {
        writeFileBytes(path, "x");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Datei \"" + path.string() +
                      "\" kann nicht erstellt werden. No such file or directory");
    }
}

TEST(FileBytes, RelativePathIsShownInFull) {
    try {
        writeFileBytes("nowhere-folder-for-mirvel/plan.html", "x");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The search includes both quotation marks, so the relative path alone, or a longer path
        // that merely contains this one, does not pass.
        const std::string full =
            (std::filesystem::current_path() / "nowhere-folder-for-mirvel/plan.html").string();
        EXPECT_NE(std::string(e.what()).find("\"" + full + "\""), std::string::npos) << e.what();
    }
}

TEST(FileBytes, FailedWriteAfterCreationIsAStreamErrorAndKeepsTheOldFile) {
    test::TempDir dir;
    const auto path = dir / "plan.html";
    writeFileBytes(path, "alt");
    // A file size limit makes the write fail once the file exists, as a
    // full disk would; the check runs in a child that carries the limit.
    pid_t child = ::fork();
    // The child leaves through _exit only, so neither the parent's test run nor the TempDir
    // destructor is repeated in it. Its code tells the outcome: 0 for the expected message, 1 for
    // another runtime_error, 2 for a write that went through.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Creating the file is still allowed, but 1000 bytes pass the limit of 100. With SIGXFSZ
        // ignored the write returns an error instead of killing the child.
        const rlimit small{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            writeFileBytes(path, std::string(1000, 'n'));
        } catch (const std::runtime_error& e) {
            ::_exit(std::string(e.what()) == "Stream-Schreibfehler" ? 0 : 1);
        }
        ::_exit(2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status, so this must hold before the code is looked
    // at.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFileBytes(path), "alt");
}

// The limit is inclusive: 1000 bytes pass, 1001 do not. Links are followed and the target is
// judged, so a link to a regular file is read while one to an endless device is refused. Opening a
// FIFO for reading in the ordinary way would wait for a writer.
TEST(FileBytes, ReadsOnlyRegularFilesUpToTheLimitAndNeverBlocks) {
    test::TempDir dir;
    std::ofstream(dir / "limit") << std::string(1000, 'a');
    std::ofstream(dir / "over") << std::string(1001, 'a');
    ::mkfifo((dir / "fifo").c_str(), 0600);
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    std::filesystem::create_symlink(dir / "limit", dir / "link");
    EXPECT_EQ(readFileBytes(dir / "limit", 1000), std::string(1000, 'a'));
    EXPECT_EQ(readFileBytes(dir / "link", 1000), std::string(1000, 'a'));
    // A missing file is an empty text, not a refusal; callers can tell it from the nullopt below,
    // but not from an empty file.
    EXPECT_EQ(readFileBytes(dir / "missing", 1000), "");
    for (const char* refused : {"over", "fifo", "folder", "zero"})
        EXPECT_EQ(readFileBytes(dir / refused, 1000), std::nullopt) << refused;
}

TEST(FileBytes, ReplacesThroughALinkKeepsTheModeAndLeavesNoOtherFile) {
    test::TempDir dir;
    std::ofstream(dir / "real.html") << "alt";
    ::chmod((dir / "real.html").c_str(), 0640);
    std::filesystem::create_symlink(dir / "real.html", dir / "plan.html");
    writeFileBytes(dir / "plan.html", "neu");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "plan.html"));
    EXPECT_EQ(readFileBytes(dir / "real.html"), "neu");
    EXPECT_EQ(std::filesystem::status(dir / "real.html").permissions(),
              std::filesystem::perms(0640));
    // The link and its target are the two entries; a third would be a temporary left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// A save killed at any moment leaves the previous plan or the new one,
// whole, and no temporary file that the next start does not take away.
TEST(FileBytes, KilledSaveLeavesOneWholePlan) {
    test::TempDir dir;
    const auto path = dir / "plan.html";
    // Both texts are 4 MiB of one letter each, so a shortened or mixed file equals neither.
    const std::string older(4u << 20, 'a'), newer(4u << 20, 'b');
    writeFileBytes(path, older);
    std::srand(11);
    for (int round = 0; round < 20; ++round) {
        pid_t writer = ::fork();
        if (writer == 0)
            for (int i = 0;; ++i)
                writeFileBytes(path, i % 2 ? older : newer);
        ::usleep(1000 + std::rand() % 20000);
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        // The writer has been waited for, so nothing changes the file during the read. The limit
        // of 8 MiB leaves room for the 4 MiB plan, which would otherwise read as nullopt.
        const auto saved = readFileBytes(path, 8u << 20);
        ASSERT_TRUE(saved == older || saved == newer) << "round " << round;
    }
    // Young temporaries are spared by the cleanup, so everything is aged by an hour first.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        std::filesystem::last_write_time(e.path(), std::filesystem::file_time_type::clock::now() -
                                                       std::chrono::hours(1));
    removeStaleTemporaries(path);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Only what can be nothing but a temporary of ours goes: a user's file that
// looks like an older build's temporary ("plan.html.backup") stays.
TEST(FileBytes, OnlyOldTemporariesOfOursAreRemoved) {
    test::TempDir dir;
    const auto path = dir / "mirvel.ini";
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Just the second name is to go. The others differ from it in one respect each: age, missing
    // prefix, something after .tmp, four characters instead of six, or another file's name in the
    // middle.
    for (const char* name :
         {"mirvel.ini", ".mirvel-mirvel.ini.Ab3xYz.tmp", ".mirvel-mirvel.ini.young1.tmp",
          "mirvel.ini.Ab3xYz", "mirvel.ini.backup", ".mirvel-mirvel.ini.Ab3xYz.tmp.keep",
          ".mirvel-mirvel.ini.Ab3x.tmp", ".mirvel-other.ini.Ab3xYz.tmp"}) {
        std::ofstream(dir / name) << "x";
        if (std::string(name) != ".mirvel-mirvel.ini.young1.tmp")
            std::filesystem::last_write_time(dir / name, old);
    }
    removeStaleTemporaries(path);
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{
                        "mirvel.ini", ".mirvel-mirvel.ini.young1.tmp", "mirvel.ini.Ab3xYz",
                        "mirvel.ini.backup", ".mirvel-mirvel.ini.Ab3xYz.tmp.keep",
                        ".mirvel-mirvel.ini.Ab3x.tmp", ".mirvel-other.ini.Ab3xYz.tmp"}));
}

} // namespace
} // namespace mirvel
