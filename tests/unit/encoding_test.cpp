#include "core/encoding.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(Encoding, TellsUtf8FromTheWesternCodePage) {
    EXPECT_TRUE(isValidUtf8(""));
    EXPECT_TRUE(isValidUtf8("plain ascii"));
    EXPECT_TRUE(isValidUtf8("Laborübung – entfällt 🙂"));
    EXPECT_FALSE(isValidUtf8("Labor\xfc"
                             "bung"));             // ü in the Western code page
    EXPECT_FALSE(isValidUtf8("\xc3"));             // cut short
    EXPECT_FALSE(isValidUtf8("\xc0\xaf"));         // overlong
    EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));     // surrogate
    EXPECT_FALSE(isValidUtf8("\xf4\x90\x80\x80")); // beyond U+10FFFF
}

} // namespace
} // namespace mirvel
