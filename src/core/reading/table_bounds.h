#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace mirvel {

// The cells a table's grid may hold: one for every column a cell spans, and
// for every place a shorter row leaves open up to the widest. Spans are
// bounded each, but one row of a thousand cells spanning a thousand columns
// over five thousand short rows would still make five billion. A plan of
// 40,000 rows of twelve columns stays within the table's share.
inline constexpr std::size_t kMostTableCells = 500'000;
inline constexpr std::size_t kMostPageCells = 1'000'000;
// Where a table was cut, the page says so in its place.
inline constexpr std::string_view kTableCutNotice = "Tabelle gekürzt";

// What is left of a page's cells as its tables are read.
struct CellBudget {
    std::size_t pageLeft = kMostPageCells;
    bool cut = false;

    std::size_t forTable() const { return std::min(kMostTableCells, pageLeft); }
};

// Cuts each table of the page (UTF-8 HTML) at the first row whose grid would
// pass the budget, as a layout makes the grid; the notice follows a cut
// table. Gives the cells of the grids that remain.
std::size_t boundTables(std::string& page);

} // namespace mirvel
