/*
 * Checks how fontFamilyCandidates turns a CSS font-family list into the ordered list of families
 * to try.
 */
#include "page/font_families.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(FontFamilies, WindowsFamiliesFallToTheirFreeLookAlikes) {
    using List = std::vector<std::string>;
    struct Case {
        const char* css;
        // Order matters, and a name is listed once, at its first place: after Verdana come
        // Liberation Sans and DejaVu Sans, then Arial, and sans-serif adds nothing new. Each
        // expected list contains those two sans families, so even an empty or blank CSS value
        // leaves something to try.
        List candidates;
    } cases[] = {
        {"Verdana, Arial, sans-serif", List{"Verdana", "Liberation Sans", "DejaVu Sans", "Arial"}},
        {"'Times New Roman', serif", List{"Times New Roman", "Liberation Serif", "DejaVu Serif",
                                          "Liberation Sans", "DejaVu Sans"}},
        {"\"Courier New\" , monospace", List{"Courier New", "Liberation Mono", "DejaVu Sans Mono",
                                             "Liberation Sans", "DejaVu Sans"}},
        // Generic names are no families; a family nobody knows is tried as
        // it is written.
        {"sans-serif", List{"Liberation Sans", "DejaVu Sans"}},
        {"SERIF", List{"Liberation Serif", "DejaVu Serif", "Liberation Sans", "DejaVu Sans"}},
        {"Schulschrift", List{"Schulschrift", "Liberation Sans", "DejaVu Sans"}},
        {"", List{"Liberation Sans", "DejaVu Sans"}},
        {" , ,", List{"Liberation Sans", "DejaVu Sans"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fontFamilyCandidates(c.css), c.candidates) << c.css;
}

} // namespace
} // namespace mirvel
