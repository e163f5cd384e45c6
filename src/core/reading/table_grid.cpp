/*
 * Finds the tables in a parsed page and writes a table out as rows of cells with its spans filled
 * in. tablesOf walks the whole tree; gridOf takes one table, gets its own rows from tableRowsOf
 * and fills each from left to right, mixing written cells with those still reaching down from
 * above. The node pointers in the results belong to the parse, which must outlive them. What one
 * table spends of a CellBudget is gone for the next table given the same budget.
 */
#include "reading/table_grid.h"

#include "page/page_weight.h"
#include "reading/html_text.h"

#include <algorithm>

namespace mirvel {

namespace {

int spanOf(const GumboElement& cell, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&cell.attributes, name);
    return a ? int(tableSpanOf(a->value)) : 1;
}

constexpr int kMostColumns = 1000;

// A cell of the grid and the text it and its column's name hold.
std::size_t cellCost(const std::string& text, const std::string& wide) {
    // Long texts cost more than their cell: 100 bytes in both strings make 1 + 200 / 64 = 4.
    return 1 + (text.size() + wide.size()) / 64;
}

} // namespace

// Looks at the table's children and one level into its sections, never into cells, so an inner
// table's rows stay out.
std::vector<TableRow> tableRowsOf(const GumboNode* table) {
    std::vector<TableRow> rows;
    const GumboVector& children = table->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (isElement(child, GUMBO_TAG_TR)) {
            rows.push_back({child, false});
        } else if (isElement(child, GUMBO_TAG_THEAD) || isElement(child, GUMBO_TAG_TBODY) ||
                   isElement(child, GUMBO_TAG_TFOOT)) {
            const GumboVector& section = child->v.element.children;
            for (unsigned j = 0; j < section.length; ++j) {
                const auto* row = static_cast<const GumboNode*>(section.data[j]);
                if (isElement(row, GUMBO_TAG_TR))
                    rows.push_back({row, isElement(child, GUMBO_TAG_THEAD)});
            }
        }
    }
    return rows;
}

// The reference points into this row, or to a shared empty string when no cell holds text.
const std::string& GridRow::firstText() const {
    static const std::string none;
    for (const PlanCell& cell : cells)
        if (!cell.empty())
            return cell.text;
    return none;
}

std::vector<std::pair<const GumboNode*, bool>> tablesOf(const GumboNode* root) {
    std::vector<std::pair<const GumboNode*, bool>> tables;
    // Each entry: a node, and the index in `tables` of its nearest table.
    std::vector<std::pair<const GumboNode*, std::size_t>> todo{{root, std::string::npos}};
    while (!todo.empty()) {
        auto [node, enclosing] = todo.back();
        todo.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
            continue;
        if (isElement(node, GUMBO_TAG_TABLE)) {
            // Only the nearest table is marked. With A around B around C, B marks A and C marks B,
            // so just C stays false. An index is kept because the vector may move its entries as
            // it grows.
            if (enclosing != std::string::npos)
                tables[enclosing].second = true;
            enclosing = tables.size();
            tables.push_back({node, false});
        }
        const GumboVector& children = childrenOf(node);
        // Pushed last to first, so the stack hands them back in document order.
        for (unsigned i = children.length; i-- > 0;)
            todo.push_back({static_cast<const GumboNode*>(children.data[i]), enclosing});
    }
    return tables;
}

std::vector<GridRow> gridOf(const GumboNode* table, std::string_view text, CellBudget& budget) {
    struct Pending {
        int rowsLeft = 0;
        PlanCell cell;
    };
    // One entry per column, as many as the widest row so far; it carries rowspans from row to row.
    std::vector<Pending> spans;
    std::vector<GridRow> grid;
    std::size_t tableLeft = budget.forTable();
    for (const TableRow& row : tableRowsOf(table)) {
        GridRow out;
        out.tr = row.tr;
        out.inHead = row.inHead;
        const GumboElement& tr = row.tr->v.element;
        const std::string_view tag(tr.original_tag.data, tr.original_tag.length);
        // The pointer difference needs `text` to be the very buffer that was parsed. A row without
        // a "<tr" of its own in the source keeps npos.
        if (tag.size() >= 3 && tag[0] == '<' && (tag[1] | 0x20) == 't' && (tag[2] | 0x20) == 'r')
            out.tagEnd = std::size_t(tag.data() - text.data()) + 3;
        std::vector<PlanCell>& cells = out.cells;
        // Every cell is paid for before it is made; a row that cannot be
        // paid whole ends the table.
        std::size_t rowLeft = tableLeft;
        bool paid = true;
        auto place = [&](PlanCell cell, const std::string& wide) {
            const std::size_t cost = cellCost(cell.text, wide);
            paid = paid && cost <= rowLeft;
            if (!paid)
                return;
            rowLeft -= cost;
            out.wide.push_back(wide);
            cells.push_back(std::move(cell));
        };
        // The next free column is always cells.size(), so each placed copy moves on to the column
        // after it.
        auto takeSpans = [&] {
            while (paid && cells.size() < spans.size() && spans[cells.size()].rowsLeft > 0) {
                Pending& pending = spans[cells.size()];
                --pending.rowsLeft;
                place(pending.cell, pending.cell.text);
            }
        };
        for (unsigned i = 0; i < tr.children.length && paid; ++i) {
            const auto* cell = static_cast<const GumboNode*>(tr.children.data[i]);
            if (!isCell(cell))
                continue;
            ++out.written;
            out.allHeaderCells = out.allHeaderCells && isElement(cell, GUMBO_TAG_TH);
            // Comes before the cell is placed: under a cell with rowspan 2 in column 0, the next
            // row's first written cell lands in column 1.
            takeSpans();
            const int columns = spanOf(cell->v.element, "colspan");
            const int rows = spanOf(cell->v.element, "rowspan");
            bool cellBold = false;
            PlanCell content = cellText(cell, &cellBold);
            if (!content.empty()) {
                // Stays null when the row's only text comes down from a span above, even though
                // `filled` is then 1.
                out.filledCell = cell;
                out.filledColumns = columns;
                out.allBold = out.allBold && cellBold;
            }
            for (int c = 0; c < columns && cells.size() < std::size_t(kMostColumns) && paid; ++c) {
                if (spans.size() <= cells.size())
                    spans.resize(cells.size() + 1);
                // A rowspan of 3 leaves 2 rows to fill below this one. The further columns of a
                // colspan are held too, but without text.
                spans[cells.size()] = {rows - 1, c == 0 ? content : PlanCell()};
                place(c == 0 ? content : PlanCell(), content.text);
            }
        }
        takeSpans();
        // Spans that reach past the row's last cell still fill their columns.
        for (std::size_t c = cells.size(); c < spans.size() && paid; ++c) {
            Pending& pending = spans[c];
            const bool spanned = pending.rowsLeft > 0;
            pending.rowsLeft -= spanned ? 1 : 0;
            place(spanned ? pending.cell : PlanCell(), spanned ? pending.cell.text : "");
        }
        if (!paid) {
            budget.cut = true;
            break;
        }
        // The row's cost counts only now that it is whole. A row without text is charged as well,
        // though it is dropped below.
        tableLeft = rowLeft;
        // Spans count: a row beside a cell spanning rows is not alone.
        out.filled = int(std::count_if(cells.begin(), cells.end(),
                                       [](const PlanCell& c) { return !c.empty(); }));
        if (out.filled == 0)
            continue;
        grid.push_back(std::move(out));
    }
    // forTable() still gives the starting share here, as pageLeft has not changed yet: 500,000
    // less 499,000 left takes 1,000 from the page.
    budget.pageLeft -= budget.forTable() - tableLeft;
    return grid;
}

} // namespace mirvel
