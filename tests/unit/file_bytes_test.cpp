#include "core/file_bytes.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(FileBytes, HoldsTheBytesExactlyAndReplacesAnOlderFile) {
    test::TempDir dir;
    const std::string doc = std::string("<html>\nä\r\n\0x", 13);
    std::ofstream(dir / "plan.html") << std::string(10000, 'o');
    writeFileBytes(dir / "plan.html", doc);
    EXPECT_EQ(readFileBytes(dir / "plan.html"), doc);
    writeFileBytes(dir / "plan.html", "");
    EXPECT_EQ(readFileBytes(dir / "plan.html"), "");
}

TEST(FileBytes, MissingFolderNamesTheFullPathAndTheReason) {
    test::TempDir dir;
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
        const std::string full =
            (std::filesystem::current_path() / "nowhere-folder-for-mirvel/plan.html").string();
        EXPECT_NE(std::string(e.what()).find("\"" + full + "\""), std::string::npos) << e.what();
    }
}

TEST(FileBytes, FailedWriteAfterCreationIsAStreamError) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    try {
        writeFileBytes("/dev/full", "x");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Stream-Schreibfehler");
    }
}

} // namespace
} // namespace mirvel
