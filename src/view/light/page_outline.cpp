/*
 * Turns the element tree of a laid-out page into a flat reading order. The walk goes down until it
 * meets a table or an element without block children; a table becomes a grid, the rest blocks of
 * text or headings. Tables are built row by row, and cells with a row span reserve their columns
 * in the rows below, so that later cells are placed beside them. The lookups by row and column
 * then rely on the cells lying in row order and on the row ends and longest span noted while
 * building.
 */
#include "light/page_outline.h"

#include "light/page_container.h"
#include "light/page_text.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace mirvel {

namespace {

using litehtml::element;

// As the HTML standard bounds them, so that a span cannot make the grid huge.
constexpr int kMaxColumnSpan = 1000;
constexpr int kMaxRowSpan = 65534;

// Callers stop at an element that is not shown, so it takes its whole subtree with it, visible
// children included.
bool shown(const element::ptr& e) {
    return e->get_display() != litehtml::display_none &&
           e->get_visibility() == litehtml::visibility_visible;
}

bool inlineLevel(litehtml::style_display d) {
    return d == litehtml::display_inline || d == litehtml::display_inline_text ||
           d == litehtml::display_inline_block;
}

bool isTable(litehtml::style_display d) {
    return d == litehtml::display_table || d == litehtml::display_inline_table;
}

QString tagOf(const element::ptr& e) {
    const char* tag = e->get_tagName();
    return tag ? QString::fromUtf8(tag).toLower() : QString();
}

QString textOf(const element::ptr& e) {
    return PageText::of(e).all().simplified();
}

// Missing, zero, negative and unreadable values count as 1: "0" gives 1, and a column span of
// "5000" gives 1000.
int spanOf(const element::ptr& e, const char* name, int most) {
    const char* value = e->get_attr(name);
    const int span = value ? std::atoi(value) : 1;
    return std::clamp(span, 1, most);
}

// Asks for the element's own decoration, not an inherited one, and stops at the first struck
// element on the way down, so that struck text inside it is not listed twice.
void struckParts(const element::ptr& e, QStringList& parts) {
    if (!shown(e))
        return;
    const char* decoration = e->get_style_property("text-decoration", false);
    if (decoration && std::strstr(decoration, "line-through")) {
        if (QString text = textOf(e); !text.isEmpty())
            parts << text;
        return;
    }
    for (std::size_t i = 0; i < e->get_children_count(); ++i)
        struckParts(e->get_child(int(i)), parts);
}

struct Row {
    element::ptr tr;
    bool inHead = false;
};

// Goes through row groups but not into rows, so the rows of a table nested in a cell stay out of
// this grid.
void rowsOf(const element::ptr& e, bool inHead, std::vector<Row>& rows) {
    for (std::size_t i = 0; i < e->get_children_count(); ++i) {
        const element::ptr child = e->get_child(int(i));
        if (!shown(child))
            continue;
        switch (child->get_display()) {
        case litehtml::display_table_row:
            rows.push_back({child, inHead});
            break;
        case litehtml::display_table_header_group:
            rowsOf(child, true, rows);
            break;
        case litehtml::display_table_row_group:
        case litehtml::display_table_footer_group:
            rowsOf(child, inHead, rows);
            break;
        default:
            break;
        }
    }
}

PageOutline::Cell cellOf(const element::ptr& e, bool newRow, bool inHead) {
    PageOutline::Cell cell;
    cell.text = textOf(e);
    cell.header = inHead || tagOf(e) == QLatin1String("th");
    cell.box = pageRect(e->get_placement());
    QStringList marks;
    if (newRow)
        marks << QStringLiteral("neu");
    QStringList struck;
    struckParts(e, struck);
    if (!struck.isEmpty())
        marks << QStringLiteral("gestrichen: ") + struck.join(QStringLiteral(", "));
    cell.marks = marks.join(QStringLiteral("; "));
    return cell;
}

PageOutline::Table tableOf(const element::ptr& table) {
    PageOutline::Table out;
    out.box = pageRect(table->get_placement());
    std::vector<Row> rows;
    rowsOf(table, false, rows);
    out.rows = int(rows.size());
    // The columns that cells from rows above reach into, per row.
    std::vector<std::vector<std::pair<int, int>>> reserved(rows.size());
    for (int r = 0; r < out.rows; ++r) {
        const element::ptr& row = rows[std::size_t(r)].tr;
        const bool newRow = row->get_attr("data-mirvel-new") != nullptr;
        auto& taken = reserved[std::size_t(r)];
        // The skip below is a single pass, so the ranges must ascend. With 1 to 2 noted before 0
        // to 1, a cell starting at 0 would stop at 1, which is taken; sorted, it moves on to 2.
        std::sort(taken.begin(), taken.end());
        int column = 0;
        bool allHeaders = true;
        bool any = false;
        for (std::size_t i = 0; i < row->get_children_count(); ++i) {
            const element::ptr e = row->get_child(int(i));
            if (!shown(e) || e->get_display() != litehtml::display_table_cell)
                continue;
            for (const auto& [from, to] : taken)
                if (column >= from && column < to)
                    column = to;
            PageOutline::Cell cell = cellOf(e, newRow, rows[std::size_t(r)].inHead);
            cell.row = r;
            cell.column = column;
            cell.columnSpan = spanOf(e, "colspan", kMaxColumnSpan);
            // Cut to the rows left, which keeps the reservations below inside the table: at index
            // 3 of 5 rows a span of 10 becomes 2.
            cell.rowSpan = std::min(spanOf(e, "rowspan", kMaxRowSpan), out.rows - r);
            for (int below = r + 1; below < r + cell.rowSpan; ++below)
                reserved[std::size_t(below)].emplace_back(column, column + cell.columnSpan);
            column += cell.columnSpan;
            out.maxRowSpan = std::max(out.maxRowSpan, cell.rowSpan);
            allHeaders = allHeaders && cell.header;
            any = true;
            out.cells.push_back(std::move(cell));
        }
        // A column reached only by a span from above was counted in the row where that span
        // begins.
        out.columns = std::max(out.columns, column);
        // Only the first row that qualifies counts; a row of header cells further down in the body
        // is left alone, and so is a row without cells.
        if (out.headerRow < 0 && any && allHeaders && (r == 0 || rows[std::size_t(r)].inHead))
            out.headerRow = r;
        out.rowEnds.push_back(out.cells.size());
    }
    return out;
}

struct Walk {
    PageOutline& outline;

    // An empty run, or one of blank text, adds no block, so callers can flush without checking.
    void text(const std::vector<element::ptr>& run, PageOutline::Block::Kind kind) {
        QStringList parts;
        QRect box;
        for (const element::ptr& e : run) {
            if (QString t = PageText::of(e).all(); !t.isEmpty())
                parts << t;
            box |= pageRect(e->get_placement());
        }
        const QString text = parts.join(' ').simplified();
        if (!text.isEmpty())
            outline.blocks.push_back({kind, text, box, 0});
    }

    void visit(const element::ptr& e) {
        if (!shown(e))
            return;
        if (isTable(e->get_display())) {
            outline.tables.push_back(tableOf(e));
            outline.blocks.push_back({PageOutline::Block::Kind::Table,
                                      {},
                                      outline.tables.back().box,
                                      outline.tables.size() - 1});
            return;
        }
        const std::size_t children = e->get_children_count();
        bool blocksInside = false;
        for (std::size_t i = 0; i < children && !blocksInside; ++i) {
            const element::ptr child = e->get_child(int(i));
            blocksInside = shown(child) && !inlineLevel(child->get_display());
        }
        if (!blocksInside) {
            const QString tag = tagOf(e);
            const bool heading = tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6';
            text({e}, heading ? PageOutline::Block::Kind::Heading : PageOutline::Block::Kind::Text);
            return;
        }
        // Text between blocks reads as a block of its own.
        std::vector<element::ptr> run;
        for (std::size_t i = 0; i < children; ++i) {
            const element::ptr child = e->get_child(int(i));
            if (!shown(child))
                continue;
            if (inlineLevel(child->get_display())) {
                run.push_back(child);
                continue;
            }
            // Text, a paragraph and more text give three blocks: the run gathered so far must go
            // out before the child is visited, or the document order would be lost.
            text(run, PageOutline::Block::Kind::Text);
            run.clear();
            visit(child);
        }
        text(run, PageOutline::Block::Kind::Text);
    }
};

} // namespace

int PageOutline::Table::cellAt(int row, int column) const {
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return -1;
    // Cells are in row order; one that covers the place begins in this row
    // or in one at most the longest span above it.
    for (int r = row; r >= std::max(0, row - maxRowSpan + 1); --r) {
        // A row's cells begin where those of the row above end: with ends 3, 5 and 9, row 2 holds
        // cells 5 to 8.
        const std::size_t begin = r == 0 ? 0 : rowEnds[std::size_t(r - 1)];
        for (std::size_t i = begin; i < rowEnds[std::size_t(r)]; ++i) {
            const Cell& c = cells[i];
            if (row < c.row + c.rowSpan && column >= c.column && column < c.column + c.columnSpan)
                return int(i);
        }
    }
    return -1;
}

// A header cell gets none, not even itself. For a cell over several columns the header of its
// first column counts.
int PageOutline::Table::headerOf(const Cell& cell) const {
    if (headerRow < 0 || cell.row == headerRow)
        return -1;
    return cellAt(headerRow, cell.column);
}

PageOutline PageOutline::of(const litehtml::element::ptr& root) {
    PageOutline outline;
    if (root)
        Walk{outline}.visit(root);
    return outline;
}

} // namespace mirvel
