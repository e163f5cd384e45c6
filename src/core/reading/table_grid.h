#pragma once

#include "plan/plan_model.h"

#include <cstddef>
#include <gumbo.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirvel {

// Tables in document order, and whether each holds another table.
std::vector<std::pair<const GumboNode*, bool>> tablesOf(const GumboNode* root);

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
// in its first column. Spans count at most 1,000 columns and 10,000 rows.
// `text` is the parsed page: the rows' tag ends are places in it.
std::vector<GridRow> gridOf(const GumboNode* table, std::string_view text);

} // namespace mirvel
