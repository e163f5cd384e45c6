#include "page/page_weight.h"
#include "reading/plan_rows.h"
#include "reading/table_bounds.h"

#include <gtest/gtest.h>
#include <string>

namespace mirvel {
namespace {

std::size_t occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A first row of wide cells over many short rows: a few kilobytes that a
// grid made without a bound fills with millions of cells.
std::string spanPage(int wideCells, const char* spans, int shortRows) {
    std::string page = "<html><body><p>Vertretungen</p><table><tr>";
    for (int i = 0; i < wideCells; ++i)
        page += std::string("<td ") + spans + ">x</td>";
    page += "</tr>";
    for (int i = 0; i < shortRows; ++i)
        page += "<tr><td>" + std::to_string(i) + "</td></tr>";
    return page + "</table><p>Stand 07:12</p></body></html>";
}

std::string planTable(int rows) {
    std::string table = "<table border=1><tr><th>Klasse</th><th>Std.</th><th>Fach</th></tr>";
    for (int row = 0; row < rows; ++row)
        table += "<tr><td>5a</td><td>" + std::to_string(row % 8 + 1) + "</td><td>M</td></tr>";
    return table + "</table>";
}

std::size_t cellsRead(const PlanRows& rows) {
    std::size_t cells = 0;
    for (const PlanRow& row : rows.rows)
        cells += row.cells.size();
    return cells;
}

// The pages that took 153 MB, 3.1 GB and 16.6 GB: cut where the budget ends,
// told, within the weight the view lays out, and read as rows within the
// same budget.
TEST(TableBounds, SpanningTablesAreCutWhereTheBudgetEndsAndTold) {
    struct Case {
        const char* name;
        std::string page;
    } cases[] = {
        {"ten cells across 1000 columns", spanPage(10, "colspan=1000", 500)},
        {"forty cells across 1000 columns", spanPage(40, "colspan=1000", 2500)},
        {"1000 cells across and down 1000", spanPage(1000, "colspan=1000 rowspan=1000", 5000)},
        {"spans written as browsers read them", spanPage(40, "colspan=' +1000abc'", 2500)},
    };
    for (Case& c : cases) {
        std::string page = c.page;
        const std::size_t cells = boundTables(page);
        EXPECT_LE(cells, kMostTableCells) << c.name;
        EXPECT_EQ(occurrences(page, kTableCutNotice), 1u) << c.name;
        EXPECT_LE(pageWeight(page) + cells / kGridCellsPerWeight, kMaxPageWeight) << c.name;
        EXPECT_NE(page.find("Stand 07:12"), std::string::npos) << c.name << ": what follows stays";
        std::string again = page;
        EXPECT_EQ(boundTables(again), cells) << c.name;
        EXPECT_EQ(again, page) << c.name << ": what is left fits";

        const PlanRows rows = readPlanRows(c.page);
        EXPECT_LE(cellsRead(rows), kMostTableCells) << c.name;
        ASSERT_FALSE(rows.messages.empty()) << c.name;
        EXPECT_EQ(rows.messages.back().text, kTableCutNotice) << c.name;
    }
}

TEST(TableBounds, APlanWithinTheBudgetStaysWhole) {
    std::string page = "<html><body>" + planTable(40000) + "</body></html>";
    const std::string before = page;
    EXPECT_EQ(boundTables(page), 40001u * 3);
    EXPECT_EQ(page, before);
}

// Each table has its share and the page its whole: the tables after the
// page's share is spent are cut, and one inside a cut is gone with it.
TEST(TableBounds, ThePageSharesItsBudgetAmongItsTables) {
    auto wideRows = [](int rows) {
        std::string table = "<table>";
        for (int row = 0; row < rows; ++row)
            table += "<tr><td colspan=1000>" + std::to_string(row) + "</td></tr>";
        return table + "</table>";
    };
    std::string page = wideRows(400) + wideRows(400) + wideRows(400) + "<p>Ende</p>";
    EXPECT_EQ(boundTables(page), kMostPageCells);
    EXPECT_EQ(occurrences(page, kTableCutNotice), 1u);
    EXPECT_NE(page.find(">199</td>"), std::string::npos);
    EXPECT_EQ(occurrences(page, ">200</td>"), 2u) << "the third table ends before its row 200";
    EXPECT_NE(page.find("<p>Ende</p>"), std::string::npos);

    std::string nested = "<table><tr><td colspan=1000>kept</td></tr>";
    for (int row = 0; row < 600; ++row)
        nested += "<tr><td colspan=1000><table><tr><td>in" + std::to_string(row) +
                  "</td></tr></table></td></tr>";
    nested += "</table><p>Ende</p>";
    EXPECT_EQ(boundTables(nested), kMostTableCells + 499);
    EXPECT_EQ(occurrences(nested, kTableCutNotice), 1u);
    EXPECT_NE(nested.find("in498<"), std::string::npos);
    EXPECT_EQ(nested.find("in499<"), std::string::npos) << "gone with the row around it";
    EXPECT_NE(nested.find("<p>Ende</p>"), std::string::npos);

    std::string unclosed = spanPage(10, "colspan=1000", 500);
    unclosed.resize(unclosed.find("</table>"));
    boundTables(unclosed);
    EXPECT_EQ(occurrences(unclosed, kTableCutNotice), 1u);
}

} // namespace
} // namespace mirvel
