/*
 * Turns an HTML plan into rows of plain cell texts. readPlanRows converts the document to UTF-8
 * and has Gumbo parse it into memory held by an Arena; tablesOf then lists the tables. readTable
 * lays each table that holds no other out on a column grid, taking its rows from rowsOf and the
 * texts from cellText. The header flag is shared by all tables, so the first header row found
 * names the columns. The nodes live in the arena and point into the converted text, so both must
 * last until the reading is done.
 */
#include "core/plan_rows.h"

#include "core/encoding.h"

#include <gumbo.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>

namespace mirvel {

namespace {

// The parser's memory comes from here and goes back all at once: freeing a
// deep tree node by node would recurse as deep as a hostile page nests.
class Arena {
public:
    ~Arena() {
        for (void* block : blocks_)
            std::free(block);
    }
    // Gumbo takes plain C callbacks; `self` is the userdata, which readPlanRows sets to its arena.
    static void* allocate(void* self, std::size_t size) {
        return static_cast<Arena*>(self)->take(size);
    }
    static void release(void*, void*) {}

private:
    void* take(std::size_t size) {
        // Rounded up to a multiple of 16 so that the next piece starts aligned as well: 20 becomes
        // 32, 16 stays 16.
        size = (size + 15) & ~std::size_t(15);
        if (size > left_) {
            // What was left of the old block is given up. A request larger than kBlock gets a
            // block of just its own size.
            const std::size_t block = std::max(size, kBlock);
            char* fresh = static_cast<char*>(std::malloc(block));
            if (!fresh)
                throw std::bad_alloc();
            blocks_.push_back(fresh);
            next_ = fresh;
            left_ = block;
        }
        void* out = next_;
        next_ += size;
        left_ -= size;
        return out;
    }

    static constexpr std::size_t kBlock = std::size_t(1) << 20;
    std::vector<void*> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

bool isElement(const GumboNode* node, GumboTag tag) {
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag;
}

bool isCell(const GumboNode* node) {
    return isElement(node, GUMBO_TAG_TD) || isElement(node, GUMBO_TAG_TH);
}

// Elements whose start or end parts words, as a browser lays them out.
bool separatesWords(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_BR:
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
        return true;
    default:
        return false;
    }
}

// Tells whether white space starts at text[i] and how many bytes it takes, two for a no-break
// space (C2 A0). `length` is set only when the answer is true.
bool collapsible(std::string_view text, std::size_t i, std::size_t* length) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        *length = 1;
        return true;
    }
    // A no-break space lays out as a space too; plans fill empty cells with it.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
        *length = 2;
        return true;
    }
    return false;
}

// Looks at the end of `out`, not at the previous character of `text`, so white space also
// collapses across text nodes: "a " followed by " b" gives "a b". An empty `out` takes no space,
// so a cell's text never starts with one.
void appendCollapsed(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        if (collapsible(text, i, &length)) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
            i += length;
        } else {
            out += text[i++];
        }
    }
}

// The text of a cell, walked without recursion: a page may nest deeply.
std::string cellText(const GumboNode* cell) {
    std::string out;
    // Used as a stack. A null entry stands for the end of an element whose children lie above it.
    std::vector<const GumboNode*> todo{cell};
    while (!todo.empty()) {
        const GumboNode* node = todo.back();
        todo.pop_back();
        if (!node) {
            // The end of an element that parts words.
            if (!out.empty() && out.back() != ' ')
                out += ' ';
            continue;
        }
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            appendCollapsed(out, node->v.text.text);
            break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& e = node->v.element;
            if (e.tag == GUMBO_TAG_SCRIPT || e.tag == GUMBO_TAG_STYLE ||
                e.tag == GUMBO_TAG_TEMPLATE || node->type == GUMBO_NODE_TEMPLATE)
                break;
            // The cell's own tag is in the list too, but nothing outside the cell is in `out` that
            // it would have to be parted from.
            const bool parts = node != cell && separatesWords(e.tag);
            if (parts) {
                if (!out.empty() && out.back() != ' ')
                    out += ' ';
                // Pushed before the children, so it is popped only after everything inside the
                // element.
                todo.push_back(nullptr);
            }
            // Pushed backwards, so the first child is popped first and the text keeps the
            // document's order.
            for (unsigned i = e.children.length; i-- > 0;)
                todo.push_back(static_cast<const GumboNode*>(e.children.data[i]));
            break;
        }
        default:
            break;
        }
    }
    // One removal is enough, as no step adds a space after a space.
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Gives a span from 1 to `most`. A value that is missing, unreadable, below 1 or too large for an
// int counts as 1. Leading digits are enough: "3px" gives 3, and "5000" with a `most` of 1000
// gives 1000.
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
    // Only the table's children and those of its sections are looked at. The rows of a table
    // inside a cell lie deeper and so stay out.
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

// Tables in document order, and whether each holds another table.
std::vector<std::pair<const GumboNode*, bool>> tablesOf(const GumboNode* root) {
    std::vector<std::pair<const GumboNode*, bool>> tables;
    // Each entry: a node, and the index in `tables` of its nearest table.
    std::vector<std::pair<const GumboNode*, std::size_t>> todo{{root, std::string::npos}};
    while (!todo.empty()) {
        auto [node, enclosing] = todo.back();
        todo.pop_back();
        // Template nodes are not entered either, so a table inside one is not listed.
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
            continue;
        if (isElement(node, GUMBO_TAG_TABLE)) {
            // Marking the nearest table is enough: one further out got its mark when the table in
            // between was reached.
            if (enclosing != std::string::npos)
                tables[enclosing].second = true;
            // From here on the children carry this table's index as their nearest one.
            enclosing = tables.size();
            tables.push_back({node, false});
        }
        const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        for (unsigned i = children.length; i-- > 0;)
            todo.push_back({static_cast<const GumboNode*>(children.data[i]), enclosing});
    }
    return tables;
}

// The widest row that cells can fill. A colspan is cut to it, and the columns of several cells
// together stop there too.
constexpr int kMostColumns = 1000;
constexpr int kMostRowSpan = 10000;

// Fills the grid row by row. `spans` has an entry per column with the text of the last cell there
// and the number of rows below that it still covers. With A (rowspan 2) and B in the first row and
// only C in the second, column 0 keeps rowsLeft 1, so the second row reads A, C. `text` must be
// the very buffer that was parsed, as tagEnd is a distance into it.
void readTable(const GumboNode* table, std::string_view text, PlanRows& out, bool& haveHeader) {
    struct Pending {
        int rowsLeft = 0;
        std::string text;
    };
    std::vector<Pending> spans;
    for (const TableRow& row : rowsOf(table)) {
        PlanRow planRow;
        const GumboElement& tr = row.tr->v.element;
        const std::string_view tag(tr.original_tag.data, tr.original_tag.length);
        // A row the parser added itself has no tag text, so tagEnd stays npos. Setting bit 0x20
        // makes a capital letter small; a "<TR" at offset 10 gives 13.
        if (tag.size() >= 3 && tag[0] == '<' && (tag[1] | 0x20) == 't' && (tag[2] | 0x20) == 'r')
            planRow.tagEnd = std::size_t(tag.data() - text.data()) + 3;

        std::vector<std::string>& cells = planRow.cells;
        bool allHeaders = true;
        // Copies columns still covered from above until it meets a free one. It has to run before
        // each cell, or the cell would land in a covered column.
        auto takeSpans = [&] {
            while (cells.size() < spans.size() && spans[cells.size()].rowsLeft > 0) {
                --spans[cells.size()].rowsLeft;
                cells.push_back(spans[cells.size()].text);
            }
        };
        for (unsigned i = 0; i < tr.children.length; ++i) {
            const auto* cell = static_cast<const GumboNode*>(tr.children.data[i]);
            if (!isCell(cell))
                continue;
            allHeaders = allHeaders && isElement(cell, GUMBO_TAG_TH);
            takeSpans();
            const int columns = spanOf(cell->v.element, "colspan", kMostColumns);
            const int rows = spanOf(cell->v.element, "rowspan", kMostRowSpan);
            std::string content = cellText(cell);
            for (int c = 0; c < columns && cells.size() < std::size_t(kMostColumns); ++c) {
                if (spans.size() <= cells.size())
                    spans.resize(cells.size() + 1);
                // The rowspan counts this row as well, so rows - 1 are left. A plain cell stores 0
                // and holds nothing for the rows below.
                spans[cells.size()] = {rows - 1, c == 0 ? content : std::string()};
                cells.push_back(c == 0 ? content : std::string());
            }
        }
        takeSpans();
        // Spans that reach past the row's last cell still fill their columns.
        for (std::size_t c = cells.size(); c < spans.size(); ++c) {
            // The row grows to each known column in turn, so a covered column behind a gap keeps
            // its place and the gap stays empty.
            cells.resize(c + 1);
            if (spans[c].rowsLeft > 0) {
                --spans[c].rowsLeft;
                cells[c] = spans[c].text;
            }
        }
        // Skipped only here, after the row has used up its share of each span, so the rows below
        // still line up.
        if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); }))
            continue;
        // Once a header is known, later header rows are dropped, in following tables too; they do
        // not become plan rows.
        if ((row.inHead || allHeaders)) {
            if (!haveHeader) {
                out.columns = std::move(cells);
                haveHeader = true;
            }
            continue;
        }
        out.rows.push_back(std::move(planRow));
    }
}

} // namespace

PlanRows readPlanRows(std::string_view document) {
    PlanRows out;
    // Must stay in place and unchanged while the tree is read: the original_tag pointers lead into
    // it, and tagEnd counts from its start.
    const std::string text = asUtf8(document);
    Arena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &Arena::allocate;
    options.deallocator = &Arena::release;
    options.userdata = &arena;
    // Parse errors are not recorded, as nothing here reads them.
    options.max_errors = 0;
    // Never destroyed through the parser: the arena takes it all back.
    GumboOutput* parsed = gumbo_parse_with_options(&options, text.data(), text.size());
    bool haveHeader = false;
    for (const auto& [table, holdsTable] : tablesOf(parsed->document))
        if (!holdsTable)
            readTable(table, text, out, haveHeader);
    // The widest row of all the tables sets the width, so rows from narrower tables are padded
    // with empty texts.
    std::size_t width = out.columns.size();
    for (const PlanRow& row : out.rows)
        width = std::max(width, row.cells.size());
    // Without a header row the list stays empty and does not turn into blank names.
    if (!out.columns.empty())
        out.columns.resize(width);
    for (PlanRow& row : out.rows)
        row.cells.resize(width);
    return out;
}

} // namespace mirvel
