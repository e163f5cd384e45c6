/*
 * Compares the text produced for a Linux desktop entry, piece by piece, with what is expected: the
 * quoted Exec value, single lines of the autostart entry, and a file name with its default suffix.
 * The paths are plain strings that are never created on disk, and no test depends on another.
 */
#include "files/desktop_entry.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(DesktopEntry, ExecQuotesThePathAndEscapesReservedCharacters) {
    EXPECT_EQ(desktopExecValue("/usr/bin/mirvel"), "\"/usr/bin/mirvel\"");
    EXPECT_EQ(desktopExecValue("/home/anna/Meine Programme/mirvel"),
              "\"/home/anna/Meine Programme/mirvel\"");
    // Exec level: \" \` \$ \\ ; string level doubles each backslash again.
    EXPECT_EQ(desktopExecValue("/a\"b`c$d\\e"), "\"/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e\"");
    // A percent sign begins a field code in an Exec value, so a literal one has to be doubled.
    EXPECT_EQ(desktopExecValue("/x/100%/mirvel"), "\"/x/100%%/mirvel\"");
}

TEST(DesktopEntry, AutostartEntryStartsTheProgram) {
    const std::string entry = autostartEntry("/opt/mirvel/mirvel", false);
    EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n"));
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("\nName=Mirvel\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=mirvel\n"), std::string::npos);
    // The newline on both sides pins a whole line, so a longer value would not match.
    EXPECT_NE(entry.find("\nExec=\"/opt/mirvel/mirvel\"\n"), std::string::npos);
    // Installed: the command, which survives an update or a move.
    EXPECT_NE(autostartEntry("/usr/bin/mirvel", true).find("\nExec=mirvel\n"), std::string::npos);
}

TEST(DefaultSuffix, IsAddedOnlyToANameWithoutOne) {
    EXPECT_EQ(withDefaultSuffix("/home/a/plan", "html"), "/home/a/plan.html");
    EXPECT_EQ(withDefaultSuffix("/home/a/plan.htm", "html"), "/home/a/plan.htm");
    EXPECT_EQ(withDefaultSuffix("/home/a/plan.txt", "html"), "/home/a/plan.txt");
    // The dot in a.b belongs to the directory, so plan still counts as having no suffix.
    EXPECT_EQ(withDefaultSuffix("/home/a.b/plan", "html"), "/home/a.b/plan.html");
    EXPECT_EQ(withDefaultSuffix("plan", "html"), "plan.html");
}

} // namespace
} // namespace mirvel
