#pragma once

#include "plan/plan_model.h"
#include "reading/table_bounds.h"

#include <cstddef>
#include <gumbo.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirvel {

// Tables in document order, and whether each holds another table.
std::vector<std::pair<const GumboNode*, bool>> tablesOf(const GumboNode* root);

// The rows that belong to the table itself, not to a table inside it.
struct TableRow {
    const GumboNode* tr;
    bool inHead;
};
std::vector<TableRow> tableRowsOf(const GumboNode* table);

// A table row with its spans filled in.
struct GridRow {
    const GumboNode* tr = nullptr;
    bool inHead = false;
    std::size_t tagEnd = std::string::npos;
    std::vector<PlanCell> cells;
    // The texts of `cells`, but a cell spanning columns gives its text to
    // each: a header over several columns names them all.
    std::vector<std::string> wide;
    bool allHeaderCells = true;
    bool allBold = true;
    // Cells as written, and the one cell of the row that holds text.
    int written = 0;
    int filled = 0;
    const GumboNode* filledCell = nullptr;
    int filledColumns = 0;

    // The text of the first cell that holds one.
    const std::string& firstText() const;
};

// The table's rows that hold text, its own (not those of a table inside
// it), with a cell spanning rows repeated in each and one spanning columns
// in its first column. Spans are read as a layout reads them, 1,000 at most.
// `text` is the parsed page: the rows' tag ends are places in it. The
// cells, and the text each copy of a spanning cell repeats, are taken from
// the budget; the rows past it are left out and the budget marked cut.
std::vector<GridRow> gridOf(const GumboNode* table, std::string_view text, CellBudget& budget);

} // namespace mirvel
