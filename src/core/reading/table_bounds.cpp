#include "reading/table_bounds.h"

#include "page/page_weight.h"
#include "reading/html_text.h"
#include "reading/table_grid.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace mirvel {

namespace {

unsigned spanOf(const GumboElement& cell, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&cell.attributes, name);
    return a ? tableSpanOf(a->value) : 1;
}

// The place of the table's end in the page: after its end tag, or where the
// parser closed it.
std::size_t endOf(const GumboElement& table, std::string_view page) {
    if (table.original_end_tag.length > 0)
        return std::size_t(table.original_end_tag.data - page.data()) +
               table.original_end_tag.length;
    return std::min<std::size_t>(table.end_pos.offset, page.size());
}

// Where the first row of the table starts that the budget cannot hold, or
// nothing when it holds them all. A row is
// as wide as its cells' spans and the columns cells above span down into;
// the layout widens every row to the widest.
std::optional<std::size_t> firstRowPast(const GumboNode* table, std::size_t left,
                                        std::size_t& used) {
    const std::vector<TableRow> rows = tableRowsOf(table);
    std::vector<unsigned> spannedRows; // for each column, the rows still below a cell
    std::size_t widest = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::size_t column = 0;
        const GumboVector& children = rows[r].tr->v.element.children;
        for (unsigned i = 0; i < children.length && column <= left; ++i) {
            const auto* cell = static_cast<const GumboNode*>(children.data[i]);
            if (!isCell(cell))
                continue;
            while (column < spannedRows.size() && spannedRows[column] > 0)
                --spannedRows[column++];
            const unsigned across = spanOf(cell->v.element, "colspan");
            const unsigned down = spanOf(cell->v.element, "rowspan");
            if (spannedRows.size() < column + across)
                spannedRows.resize(std::min(column + across, left + 1));
            for (unsigned c = 0; c < across && column < spannedRows.size(); ++c)
                spannedRows[column++] = down - 1;
        }
        for (std::size_t c = column; c < spannedRows.size(); ++c)
            if (spannedRows[c] > 0) {
                --spannedRows[c];
                column = c + 1;
            }
        widest = std::max(widest, column);
        if ((r + 1) * widest > left)
            return rows[r].tr->v.element.start_pos.offset;
        used = (r + 1) * widest;
    }
    return std::nullopt;
}

} // namespace

std::size_t boundTables(std::string& page) {
    // Where each cut starts, and where it ends. A table inside a cut one is
    // never cut itself, so no two overlap.
    std::map<std::size_t, std::size_t> cuts;
    std::size_t cells = 0;
    {
        ParseArena arena;
        GumboOutput* parsed = arena.parse(page);
        CellBudget budget;
        for (const auto& [table, holdsTable] : tablesOf(parsed->document)) {
            const GumboElement& element = table->v.element;
            const std::size_t start = element.start_pos.offset;
            const auto after = cuts.upper_bound(start);
            if (after != cuts.begin() && start < std::prev(after)->second)
                continue;
            std::size_t used = 0;
            const auto past = firstRowPast(table, budget.forTable(), used);
            budget.pageLeft -= used;
            cells += used;
            const std::size_t end = endOf(element, page);
            if (past && *past < end)
                cuts.emplace(*past, end);
        }
    }
    const std::string notice = "</table><p><b>" + std::string(kTableCutNotice) + "</b></p>";
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut)
        page.replace(cut->first, cut->second - cut->first, notice);
    return cells;
}

} // namespace mirvel
