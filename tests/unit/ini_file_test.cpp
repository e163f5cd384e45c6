/*
 * Tests IniFile on real files: what read gives, what write leaves on disk, and which files it
 * refuses to touch. An IniFile keeps what it has read, while write starts from the file on disk,
 * merges one key into it and replaces the file. Most checks therefore look at the raw bytes or use
 * a second IniFile, so that they see the disk and not the first object's memory.
 */
#include "files/atomic_file.h"
#include "files/file_bytes.h"
#include "files/ini_file.h"
#include "support/temp_dir.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirvel {
namespace {

using test::TempDir;

// Sets up a file without IniFile, so a fault there cannot hide itself. An existing file is emptied
// first, and the bytes go out as given, CRLF included.
void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Keeps the permission bits and drops the file type. Links are followed. If stat fails the zeroed
// struct gives 0, which equals none of the modes expected here.
mode_t modeOf(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(IniFile, CreatesANewFileReadableByItsOwnerOnly) {
    TempDir dir;
    IniFile ini(dir / "mirvel.ini");
    ini.write("prefs", "int", "1800000");
    EXPECT_EQ(readFileBytes(dir / "mirvel.ini"), "[prefs]\nint=1800000\n");
    EXPECT_EQ(modeOf(dir / "mirvel.ini"), 0600u);
    EXPECT_EQ(ini.read("PREFS", "Int"), "1800000");
}

TEST(IniFile, KeepsTheModeOfAnExistingFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    writeFile(dir / "mirvel.ini", "[prefs]\r\nint=0\r\n");
    ::chmod((dir / "mirvel.ini").c_str(), 0640);
    IniFile(dir / "mirvel.ini").write("prefs", "opens", "0");
    EXPECT_EQ(modeOf(dir / "mirvel.ini"), 0640u);
    // The added line ends in CRLF like the lines already there.
    EXPECT_EQ(readFileBytes(dir / "mirvel.ini"), "[prefs]\r\nint=0\r\nopens=0\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(IniFile, MissingFileReadsAsNothing) {
    TempDir dir;
    EXPECT_EQ(IniFile(dir / "none.ini").read("prefs", "int"), std::nullopt);
}

TEST(IniFile, FollowsALinkInsteadOfReplacingIt) {
    TempDir dir;
    writeFile(dir / "real.ini", "[prefs]\nint=0\n");
    std::filesystem::create_symlink(dir / "real.ini", dir / "mirvel.ini");
    IniFile(dir / "mirvel.ini").write("prefs", "int", "60000");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "mirvel.ini"));
    EXPECT_EQ(readFileBytes(dir / "real.ini"), "[prefs]\nint=60000\n");
}

// True only if the write throws a runtime_error with exactly this text; a write that succeeds, or
// fails with another message, gives false. When it succeeds it has really set int to 0, so callers
// also check the file where that matters.
bool refused(const std::filesystem::path& path) {
    try {
        IniFile(path).write("prefs", "int", "0");
    } catch (const std::runtime_error& e) {
        return std::string(e.what()) == "In " + path.string() + " kann nicht geschrieben werden";
    }
    return false;
}

TEST(IniFile, RefusedWritesNameThePath) {
    TempDir dir;
    EXPECT_TRUE(refused(dir / "missing-folder" / "mirvel.ini"));

    // A folder now stands where the file should be; this fails for another reason than the missing
    // parent above but reads the same to the user.
    std::filesystem::create_directory(dir / "mirvel.ini");
    EXPECT_TRUE(refused(dir / "mirvel.ini"));
}

// A folder that takes no new file: the writable file there is written in
// place; a missing one cannot be made.
TEST(IniFile, ReadOnlyFolderTakesTheWriteInPlaceAndMakesNoFile) {
    TempDir dir;
    writeFile(dir / "mirvel.ini", "[prefs]\nint=5\n");
    ::chmod(dir.path().c_str(), 0500);
    EXPECT_TRUE(test::asUnprivilegedUser(dir.path(), [&] {
        IniFile(dir / "mirvel.ini").write("prefs", "int", "6");
        // The value is read through a new IniFile, so it comes from the disk.
        return IniFile(dir / "mirvel.ini").read("prefs", "int") == "6" && refused(dir / "neu.ini");
    }));
    EXPECT_FALSE(std::filesystem::exists(dir / "neu.ini"));
}

TEST(IniFile, UnreadableFileIsNotReplacedByTheNewKeyAlone) {
    TempDir dir;
    writeFile(dir / "mirvel.ini", "[access]\nuser=anna\n");
    ::chmod((dir / "mirvel.ini").c_str(), 0200);
    // Mode 0200 lets the user write but not read. If an unreadable file counted as empty, the
    // write would leave just the new key and user=anna would be lost.
    EXPECT_TRUE(test::asUnprivilegedUser(dir.path(), [&] { return refused(dir / "mirvel.ini"); }));
    EXPECT_EQ(IniFile(dir / "mirvel.ini").read("access", "user"), "anna");
}

TEST(IniFile, ReadOnlyFileStaysRefusedEvenForRoot) {
    TempDir dir;
    writeFile(dir / "mirvel.ini", "[prefs]\nint=5\n");
    ::chmod((dir / "mirvel.ini").c_str(), 0444);
    // The system would let root write to a file of mode 0444, so for root the refusal has to come
    // from IniFile's own look at the file.
    EXPECT_TRUE(refused(dir / "mirvel.ini"));
    EXPECT_EQ(readFileBytes(dir / "mirvel.ini"), "[prefs]\nint=5\n");
    EXPECT_EQ(modeOf(dir / "mirvel.ini"), 0444u);
}

TEST(IniFile, FileOverTheLimitReadsAsMissingAndIsNeverRewritten) {
    TempDir dir;
    // The first two lines take 14 bytes, so the file is 14 over the limit. The padding is blank
    // lines, which leaves size as the only ground for refusing it.
    const std::string big = "[prefs]\nint=5\n" + std::string(kConfigFileLimit, '\n');
    writeFile(dir / "mirvel.ini", big);
    EXPECT_EQ(IniFile(dir / "mirvel.ini").read("prefs", "int"), std::nullopt);
    EXPECT_TRUE(refused(dir / "mirvel.ini"));
    EXPECT_EQ(std::filesystem::file_size(dir / "mirvel.ini"), big.size());
}

TEST(IniFile, OneObjectReadsTheFileOnceAndSeesItsOwnWrites) {
    TempDir dir;
    writeFile(dir / "mirvel.ini", "[prefs]\nint=5\n");
    IniFile ini(dir / "mirvel.ini");
    EXPECT_EQ(ini.read("prefs", "int"), "5");
    // Changes the file behind the object's back; the object goes on answering 5 until its own
    // write.
    writeFile(dir / "mirvel.ini", "[prefs]\nint=6\n");
    EXPECT_EQ(ini.read("prefs", "int"), "5") << "read once per handler";
    // Had the write used the remembered text, it would have put int=5 back over the newer 6.
    ini.write("prefs", "opens", "0");
    EXPECT_EQ(ini.read("prefs", "int"), "6") << "a write merges with the file on disk";
    EXPECT_EQ(ini.read("prefs", "opens"), "0");
    EXPECT_EQ(IniFile(dir / "mirvel.ini").read("prefs", "int"), "6") << "a new handler reads anew";
}

TEST(IniFile, KilledWriterNeverLeavesHalfAFile) {
    TempDir dir;
    const auto path = dir / "mirvel.ini";
    // A whole file has to exist before the first round, since a writer may be killed before it has
    // written anything.
    writeFile(path, "[access]\nuser=anna\n[prefs]\nint=0\n");
    std::srand(7);
    for (int round = 0; round < 20; ++round) {
        pid_t writer = ::fork();
        if (writer == 0) {
            IniFile ini(path);
            for (int i = 0;; ++i)
                ini.write("prefs", "int", std::to_string(i));
        }
        ::usleep(1000 + std::rand() % 20000);
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        // Made after waitpid, so the writer is gone and the file stands still. The user line is
        // not the one being changed, so losing it would mean a cut file.
        const IniFile ini(path);
        EXPECT_EQ(ini.read("access", "user"), "anna") << "round " << round;
        const auto value = ini.read("prefs", "int");
        ASSERT_TRUE(value.has_value()) << "round " << round;
        EXPECT_FALSE(value->empty());
        // Whatever number the writer had reached is right; only its form can be checked.
        EXPECT_EQ(value->find_first_not_of("0123456789"), std::string::npos) << *value;
    }
    // Temporaries never carry a name for long; the next start takes away
    // any that a kill left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        std::filesystem::last_write_time(e.path(), std::filesystem::file_time_type::clock::now() -
                                                       std::chrono::hours(1));
    removeStaleTemporaries(path);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// An older file in a single-byte code page stays in it: a name read and
// written back unchanged sends the same request; a file in UTF-8 (or plain
// ASCII, or a new one) gets UTF-8.
TEST(IniFile, KeepsTheFilesCodePage) {
    TempDir dir;
    writeFile(dir / "alt.ini", "[access]\nuser=M\xfcller\nclass=5a\n");
    IniFile(dir / "alt.ini").write("access", "user", "M\xc3\xbcller");
    // The file holds the byte FC, which is not UTF-8, so it stays in its single-byte page: ö
    // becomes F6, ß becomes DF, the euro sign 80, and the arrow, which has no place in that page,
    // a question mark.
    IniFile(dir / "alt.ini").write("access", "class", "Gr\xc3\xb6\xc3\x9f\xe2\x82\xac\xe2\x86\x92");
    EXPECT_EQ(readFileBytes(dir / "alt.ini"), "[access]\nuser=M\xfcller\nclass=Gr\xf6\xdf\x80?\n");

    // Plain ASCII shows no code page, so the first umlaut goes in as the two bytes C3 BC.
    writeFile(dir / "neu.ini", "[access]\nuser=anna\n");
    IniFile(dir / "neu.ini").write("access", "user", "M\xc3\xbcller");
    EXPECT_EQ(readFileBytes(dir / "neu.ini"), "[access]\nuser=M\xc3\xbcller\n");
}

} // namespace
} // namespace mirvel
