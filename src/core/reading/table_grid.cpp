#include "reading/table_grid.h"

#include "reading/html_text.h"

#include <algorithm>
#include <charconv>

namespace mirvel {

namespace {

int spanOf(const GumboElement& cell, const char* name, int most) {
    const GumboAttribute* a = gumbo_get_attribute(&cell.attributes, name);
    if (!a)
        return 1;
    std::string_view text = a->value;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    int value = 1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (ec != std::errc() || value < 1)
        return 1;
    return std::min(value, most);
}

struct TableRow {
    const GumboNode* tr;
    bool inHead;
};

// The rows that belong to the table itself, not to a table inside it.
std::vector<TableRow> rowsOf(const GumboNode* table) {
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

constexpr int kMostColumns = 1000;
constexpr int kMostRowSpan = 10000;

} // namespace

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
            if (enclosing != std::string::npos)
                tables[enclosing].second = true;
            enclosing = tables.size();
            tables.push_back({node, false});
        }
        const GumboVector& children = childrenOf(node);
        for (unsigned i = children.length; i-- > 0;)
            todo.push_back({static_cast<const GumboNode*>(children.data[i]), enclosing});
    }
    return tables;
}

std::vector<GridRow> gridOf(const GumboNode* table, std::string_view text) {
    struct Pending {
        int rowsLeft = 0;
        PlanCell cell;
    };
    std::vector<Pending> spans;
    std::vector<GridRow> grid;
    for (const TableRow& row : rowsOf(table)) {
        GridRow out;
        out.tr = row.tr;
        out.inHead = row.inHead;
        const GumboElement& tr = row.tr->v.element;
        const std::string_view tag(tr.original_tag.data, tr.original_tag.length);
        if (tag.size() >= 3 && tag[0] == '<' && (tag[1] | 0x20) == 't' && (tag[2] | 0x20) == 'r')
            out.tagEnd = std::size_t(tag.data() - text.data()) + 3;
        std::vector<PlanCell>& cells = out.cells;
        auto takeSpans = [&] {
            while (cells.size() < spans.size() && spans[cells.size()].rowsLeft > 0) {
                --spans[cells.size()].rowsLeft;
                out.wide.push_back(spans[cells.size()].cell.text);
                cells.push_back(spans[cells.size()].cell);
            }
        };
        for (unsigned i = 0; i < tr.children.length; ++i) {
            const auto* cell = static_cast<const GumboNode*>(tr.children.data[i]);
            if (!isCell(cell))
                continue;
            ++out.written;
            out.allHeaderCells = out.allHeaderCells && isElement(cell, GUMBO_TAG_TH);
            takeSpans();
            const int columns = spanOf(cell->v.element, "colspan", kMostColumns);
            const int rows = spanOf(cell->v.element, "rowspan", kMostRowSpan);
            bool cellBold = false;
            PlanCell content = cellText(cell, &cellBold);
            if (!content.empty()) {
                out.filledCell = cell;
                out.filledColumns = columns;
                out.allBold = out.allBold && cellBold;
            }
            for (int c = 0; c < columns && cells.size() < std::size_t(kMostColumns); ++c) {
                if (spans.size() <= cells.size())
                    spans.resize(cells.size() + 1);
                spans[cells.size()] = {rows - 1, c == 0 ? content : PlanCell()};
                out.wide.push_back(content.text);
                cells.push_back(c == 0 ? content : PlanCell());
            }
        }
        takeSpans();
        // Spans that reach past the row's last cell still fill their columns.
        for (std::size_t c = cells.size(); c < spans.size(); ++c) {
            cells.resize(c + 1);
            out.wide.resize(c + 1);
            if (spans[c].rowsLeft > 0) {
                --spans[c].rowsLeft;
                cells[c] = spans[c].cell;
                out.wide[c] = spans[c].cell.text;
            }
        }
        // Spans count: a row beside a cell spanning rows is not alone.
        out.filled = int(std::count_if(cells.begin(), cells.end(),
                                       [](const PlanCell& c) { return !c.empty(); }));
        if (out.filled == 0)
            continue;
        grid.push_back(std::move(out));
    }
    return grid;
}

} // namespace mirvel
