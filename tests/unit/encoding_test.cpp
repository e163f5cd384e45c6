/*
 * Checks three steps that build on each other: testing bytes for valid UTF-8, finding the charset
 * a page declares, and converting the page to UTF-8 by that declaration. The validity test matters
 * most when nothing is declared, because the bytes themselves then have to decide.
 */
#include "text/encoding.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(Encoding, TellsUtf8FromTheWesternCodePage) {
    EXPECT_TRUE(isValidUtf8(""));
    EXPECT_TRUE(isValidUtf8("plain ascii"));
    EXPECT_TRUE(isValidUtf8("Laborübung – entfällt 🙂"));
    // The literal is split because a hex escape takes every hex digit after it, and the b of bung
    // is one.
    EXPECT_FALSE(isValidUtf8("Labor\xfc"
                             "bung"));             // ü in the Western code page
    EXPECT_FALSE(isValidUtf8("\xc3"));             // cut short
    EXPECT_FALSE(isValidUtf8("\xc0\xaf"));         // overlong
    // These three bytes would decode to U+D800; the four in the next check would give U+110000.
    EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));     // surrogate
    EXPECT_FALSE(isValidUtf8("\xf4\x90\x80\x80")); // beyond U+10FFFF
}

TEST(Encoding, TheDeclaredCharsetComesFromTheAnswerThenThePagesHead) {
    struct Case {
        const char* name;
        const char* contentType;
        const char* page;
        Charset declared;
    } cases[] = {
        {"header", "text/html; charset=UTF-8", "<p>x</p>", Charset::Utf8},
        {"header quoted", "text/html;charset=\"windows-1252\"", "", Charset::Western},
        {"header wins", "text/html; charset=iso-8859-1", "<meta charset=utf-8>", Charset::Western},
        {"meta", "text/html", "<head><meta charset=\"utf-8\"></head>", Charset::Utf8},
        {"meta http-equiv", "",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">",
         Charset::Western},
        {"unknown header name, meta", "text/html; charset=x-unknown", "<meta charset=utf8>",
         Charset::Utf8},
        {"none", "text/html", "<p>charset=utf-8 im Text</p>", Charset::Undeclared},
        {"other code page", "text/html; charset=koi8-r", "", Charset::Undeclared},
    };
    // A charset that is not recognised counts as not declared, so x-unknown lets the meta tag
    // decide, while koi8-r with no meta tag stays Undeclared.
    for (const Case& c : cases)
        EXPECT_EQ(declaredCharset(c.contentType, c.page), c.declared) << c.name;
}

TEST(Encoding, DeclaredTextIsReadAsDeclared) {
    // One stray byte in a UTF-8 page stays one replacement character, the
    // umlauts around it stay umlauts.
    const std::string page = "Gr\xc3\xbc\xdf"
                             "e \xe4 \xc3\xa4";
    EXPECT_EQ(asUtf8(page, Charset::Utf8), "Gr\xc3\xbc\xef\xbf\xbd"
                                           "e \xef\xbf\xbd \xc3\xa4");
    // The stray bytes make the page invalid as UTF-8, so all of it is read as Western: C3 BC
    // becomes two characters, C3 83 and C2 BC.
    EXPECT_EQ(asUtf8(page, Charset::Undeclared), "Gr\xc3\x83\xc2\xbc\xc3\x9f"
                                                 "e \xc3\xa4 \xc3\x83\xc2\xa4");
    // Declared Western, bytes that happen to be valid UTF-8 are Western.
    EXPECT_EQ(asUtf8("\xc3\xa4", Charset::Western), "\xc3\x83\xc2\xa4");
    EXPECT_EQ(asUtf8("\xc3\xa4", Charset::Undeclared), "\xc3\xa4");
    // Byte 80 is the euro sign in windows-1252 but a control character in ISO-8859-1, so Western
    // means the former.
    EXPECT_EQ(asUtf8("\x80", Charset::Western), "\xe2\x82\xac");
}

} // namespace
} // namespace mirvel
