#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// One row of a plan table: one text per column.
struct PlanRow {
    std::vector<std::string> cells;
    // Just after the row's "<tr" in the document as read (in UTF-8, see
    // readPlanRows); npos when the markup left the row's tag out.
    std::size_t tagEnd = std::string::npos;
};

// The rows of a plan document's tables. The columns are the texts of the
// first header row (a row of header cells only, or one in a table head);
// empty when no table has one.
struct PlanRows {
    std::vector<std::string> columns;
    std::vector<PlanRow> rows;
};

// Reads the document as the view does (UTF-8 when it is valid UTF-8, else
// the Western code page) with an HTML parser and gives the rows of its
// tables in document order. A table that holds another table only lays the
// page out; its rows are not read, the inner table's are. Cell texts have
// their entities decoded and their white space collapsed. A cell spanning
// rows gives its text to each row it spans; one spanning columns gives it to
// its first column and leaves the others empty. Every row has a text for
// every column; rows without any text are left out. A document without a
// table gives no rows.
PlanRows readPlanRows(std::string_view document);

} // namespace mirvel
