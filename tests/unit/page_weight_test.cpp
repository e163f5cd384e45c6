#include "core/page_weight.h"

#include <gtest/gtest.h>
#include <string>

namespace mirvel {
namespace {

TEST(PageWeight, CountsStartTagsOnceAndWordsTwice) {
    struct Case {
        const char* html;
        std::size_t weight;
    } cases[] = {
        {"", 0},
        {"Plan", 2},
        {"  Mathematik   entfällt \n", 4},
        {"<p>Plan</p>", 3},
        {"<td>Mo,&nbsp;14.12.</td><td>2</td>", 6},
        {"<!-- Kommentar --><br/>", 1},
        {"<a href=\"x y z\">Hilfe</a>", 3},
        {"<table><tr><td>a b</td></tr></table>", 7},
        {"<unclosed tag without end", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageWeight(c.html), c.weight) << c.html;
}

// The light view's bound lets a plan of 40,000 rows through and stops a
// page that is all words or all tags long before it takes the memory.
TEST(PageWeight, TheBoundPassesABigPlanAndStopsAFloodOfElements) {
    std::string plan = "<table border=1>";
    for (int row = 0; row < 40000; ++row)
        plan += "<tr><td>Mo, 14.12.</td><td>3</td><td>Mathematik</td><td>Huber</td>"
                "<td>Wimmer</td><td>E12</td><td>Schularbeit wird verschoben</td></tr>";
    EXPECT_LE(pageWeight(plan), kMaxPageWeight);

    std::string words;
    for (int i = 0; i < 800000; ++i)
        words += "x ";
    EXPECT_GT(pageWeight(words), kMaxPageWeight);
    std::string tags;
    for (int i = 0; i < 1600000; ++i)
        tags += "<b>";
    EXPECT_GT(pageWeight(tags), kMaxPageWeight);
}

TEST(TableSpans, AreBoundedInsideTagsOnly) {
    struct Case {
        const char* html;
        const char* bounded;
    } cases[] = {
        {"<td colspan=3>x</td>", "<td colspan=3>x</td>"},
        {"<td colspan=1000>", "<td colspan=1000>"},
        {"<td colspan=1001>", "<td colspan=1000>"},
        {"<td COLSPAN = \"4444444444442\">", "<td COLSPAN = \"1000\">"},
        {"<td\nrowspan='99999'>", "<td\nrowspan='1000'>"},
        {"<td colspan=0000000000007>", "<td colspan=0000000000007>"},
        {"<td data-colspan=99999>", "<td data-colspan=99999>"},
        {"<p>colspan=99999</p>", "<p>colspan=99999</p>"},
        {"<td colspan=>", "<td colspan=>"},
        {"<td colspan", "<td colspan"},
    };
    for (const Case& c : cases) {
        std::string html = c.html;
        boundTableSpans(html);
        EXPECT_EQ(html, c.bounded) << c.html;
    }
}

} // namespace
} // namespace mirvel
