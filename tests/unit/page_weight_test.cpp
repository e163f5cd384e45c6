#include "page/page_weight.h"

#include <gtest/gtest.h>
#include <string>

namespace mirvel {
namespace {

TEST(PageWeight, CountsFourForAStartTagAndThreeForAWord) {
    struct Case {
        const char* html;
        std::size_t weight;
    } cases[] = {
        {"", 0},
        {"Plan", 3},
        {"  Mathematik   entfällt \n", 6},
        {"<p>Plan</p>", 7},
        {"<td>Mo,&nbsp;14.12.</td><td>2</td>", 14},
        {"<!-- Kommentar --><br/>", 4},
        {"<a href=\"x y z\">Hilfe</a>", 7},
        {"<table><tr><td>a b</td></tr></table>", 18},
        {"<unclosed tag without end", 4},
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
    for (int i = 0; i < 1000000; ++i)
        words += "x ";
    EXPECT_GT(pageWeight(words), kMaxPageWeight);
    std::string tags;
    for (int i = 0; i < 700000; ++i)
        tags += "<br>";
    EXPECT_GT(pageWeight(tags), kMaxPageWeight);
}

// The value as the parser decoded it, read as browsers read a number.
TEST(TableSpans, AreReadAsNumbersAndBounded) {
    struct Case {
        const char* value;
        const char* span;
    } cases[] = {
        {"3", "3"},
        {"1000", "1000"},
        {"1001", "1000"},
        {"400000000", "1000"},
        {"4444444444444444444444444442", "1000"},
        {"  \n12", "12"},
        {"+7", "7"},
        {"0000000000007", "7"},
        {"5x", "5"},
        {"0", "1"},
        {"-400000000", "1"},
        {"", "1"},
        {"zwei", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boundedTableSpan(c.value), c.span) << c.value;
}

} // namespace
} // namespace mirvel
