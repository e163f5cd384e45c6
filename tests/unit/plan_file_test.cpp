/*
 * Checks that writePlanFile stores its bytes unchanged, replaces what stood there, and reports
 * failure as a std::runtime_error with a fixed German text. A file that cannot be created is named
 * by its full path with the system's reason; a write that fails after that is a stream error.
 */
#include "core/ini_file.h"
#include "core/plan_file.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(PlanFile, HoldsTheBytesExactlyAndReplacesAnOlderFile) {
    test::TempDir dir;
    // The length 13 is given because the text holds a zero byte, at which a plain literal would
    // end; the ä counts as two bytes.
    const std::string doc = std::string("<html>\nä\r\n\0x", 13);
    // Much longer than the new text, so bytes left behind by a write without truncation would
    // show.
    std::ofstream(dir / "plan.html") << std::string(10000, 'o');
    writePlanFile(dir / "plan.html", doc);
    EXPECT_EQ(readFileBytes(dir / "plan.html"), doc);
    writePlanFile(dir / "plan.html", "");
    EXPECT_EQ(readFileBytes(dir / "plan.html"), "");
}

TEST(PlanFile, MissingFolderNamesTheFullPathAndTheReason) {
    test::TempDir dir;
    const auto path = dir / "nowhere" / "plan.html";
    try {
        writePlanFile(path, "x");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Datei \"" + path.string() +
                      "\" kann nicht erstellt werden. No such file or directory");
    }
}

TEST(PlanFile, RelativePathIsShownInFull) {
    try {
        writePlanFile("nowhere-folder-for-mirvel/plan.html", "x");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        const std::string full =
            (std::filesystem::current_path() / "nowhere-folder-for-mirvel/plan.html").string();
        EXPECT_NE(std::string(e.what()).find("\"" + full + "\""), std::string::npos) << e.what();
    }
}

TEST(PlanFile, FailedWriteAfterCreationIsAStreamError) {
    // /dev/full can be opened but refuses data, so the failure comes after creation.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    try {
        writePlanFile("/dev/full", "x");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Stream-Schreibfehler");
    }
}

} // namespace
} // namespace mirvel
