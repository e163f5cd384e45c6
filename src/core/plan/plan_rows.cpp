/*
 * Turns the HTML of a substitution plan into PlanRows: lines of the page's head, messages, column
 * names and rows with their class, date, period and subject. readPlanRows parses a UTF-8 copy of
 * the page with Gumbo, and readPage walks the tree in document order, handing loose text and
 * innermost tables to a PageReader. The reader remembers the last day and class it met and gives
 * them to the rows that follow, so its calls must keep the page's order and finish comes last.
 * Tables are first laid out by gridOf, which fills in spans. Struck text stays inside the cells
 * between marks that unstruck and struckParts read.
 */
#include "plan/plan_rows.h"

#include "plan/plan_dates.h"
#include "text/encoding.h"

#include <gumbo.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>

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
    // Static because Gumbo calls it through a plain function pointer; `self` is the userdata set
    // in readPlanRows, which must be this arena.
    static void* allocate(void* self, std::size_t size) {
        return static_cast<Arena*>(self)->take(size);
    }
    // Does nothing on purpose: many allocations share one block, so a single one cannot be handed
    // back to free. The destructor frees the blocks.
    static void release(void*, void*) {}

private:
    void* take(std::size_t size) {
        // Rounds up to a multiple of 16, so that the next piece starts aligned too: 1 becomes 16,
        // 16 stays 16 and 17 becomes 32.
        size = (size + 15) & ~std::size_t(15);
        if (size > left_) {
            // A request above kBlock gets a block of just its own size. What was left of the block
            // before is given up, not searched again, and is freed with the rest.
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

// Tells whether a space starts at `i` and how many bytes it takes; `length` is written only when
// the answer is true. The no-break space is two bytes in UTF-8, so the caller must step by
// `length` and not by one.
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

// Looks at the end of `out` and not just at `text`, so a run of spaces split over several text
// nodes still becomes one. Nothing is added to an empty `out`: " a \n b" gives "a b".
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

// Compares whole words, so "info" is not found in "information". The attribute is lowered first,
// hence `word` must be given in lower case.
bool hasClassWord(const GumboElement& e, std::string_view word) {
    const GumboAttribute* a = gumbo_get_attribute(&e.attributes, "class");
    if (!a)
        return false;
    const std::string value = asciiLower(a->value);
    for (std::size_t i = 0; i < value.size();) {
        // Without a further space find gives npos, which min turns into the end of the value, so
        // the last word is compared like the others. Two spaces in a row make an empty word that
        // matches nothing asked for here.
        const std::size_t end = std::min(value.find(' ', i), value.size());
        if (std::string_view(value).substr(i, end - i) == word)
            return true;
        i = end + 1;
    }
    return false;
}

// Looks for `what` anywhere in the style attribute, so "text-decoration: line-through" is met by
// "line-through". As with hasClassWord, `what` must be lower case.
bool styleSays(const GumboElement& e, std::string_view what) {
    const GumboAttribute* a = gumbo_get_attribute(&e.attributes, "style");
    return a && asciiLower(a->value).find(what) != std::string::npos;
}

bool struck(const GumboElement& e) {
    return e.tag == GUMBO_TAG_S || e.tag == GUMBO_TAG_STRIKE || e.tag == GUMBO_TAG_DEL ||
           styleSays(e, "line-through");
}

// A header cell counts as bold without any style, since browsers set it that way by default.
bool bold(const GumboElement& e) {
    return e.tag == GUMBO_TAG_B || e.tag == GUMBO_TAG_STRONG || e.tag == GUMBO_TAG_TH ||
           styleSays(e, "bold");
}

void partWords(std::string& out) {
    if (!out.empty() && out.back() != ' ')
        out += ' ';
}

// Stands before and after struck text in a cell. cellText writes the marks, unstruck and
// struckParts read them, so all three must agree on it.
constexpr std::string_view kStrike = "~~";

// The text of a cell, walked without recursion: a page may nest deeply.
// `allBold` tells whether all of its text is set in bold.
std::string cellText(const GumboNode* cell, bool* allBold = nullptr) {
    // The end steps do the work a recursive walk would do after its children. They are pushed
    // before the children and so come off the stack after them.
    enum class Step { Node, EndOfBlock, EndOfStrike };
    struct Todo {
        const GumboNode* node;
        Step step;
        bool bold;
        // Where the struck text began.
        std::size_t mark = 0;
    };
    std::string out;
    bool everyTextBold = true;
    std::vector<Todo> todo{{cell, Step::Node, false}};
    while (!todo.empty()) {
        const Todo item = todo.back();
        todo.pop_back();
        if (item.step == Step::EndOfBlock) {
            partWords(out);
            continue;
        }
        // `mark` is the length of the text just after the opening mark, so a longer text means
        // something was struck. For "~~Mül " with the mark at 2 the space is taken off, the
        // closing mark added and the space put back: "~~Mül~~ ". For "~~ " nothing but the marks
        // would be left, so the opening one is removed instead of leaving an empty pair.
        if (item.step == Step::EndOfStrike) {
            // Struck text stays apart from the word after it.
            const bool spaced = !out.empty() && out.back() == ' ' && out.size() > item.mark;
            if (spaced)
                out.pop_back();
            if (out.size() <= item.mark)
                out.resize(item.mark - kStrike.size());
            else
                out += kStrike;
            if (spaced)
                partWords(out);
            continue;
        }
        const GumboNode* node = item.node;
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE: {
            // Bold is judged on what this node added: white space between two bold words must not
            // make the cell count as partly plain.
            const std::size_t before = out.size();
            appendCollapsed(out, node->v.text.text);
            if (out.find_first_not_of(' ', before) != std::string::npos && !item.bold)
                everyTextBold = false;
            break;
        }
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& e = node->v.element;
            if (e.tag == GUMBO_TAG_SCRIPT || e.tag == GUMBO_TAG_STYLE ||
                e.tag == GUMBO_TAG_TEMPLATE || node->type == GUMBO_NODE_TEMPLATE)
                break;
            // The cell itself is a separating element too, but only what lies inside it can part
            // its words.
            const bool parts = node != cell && separatesWords(e.tag);
            if (parts) {
                partWords(out);
                todo.push_back({nullptr, Step::EndOfBlock, false});
            }
            // Comes after the end of the block was pushed, so that the strike is closed first and
            // the space that parts the block lands outside the marks. The size is taken after the
            // opening mark was added, as the EndOfStrike step expects.
            if (struck(e)) {
                out += kStrike;
                todo.push_back({nullptr, Step::EndOfStrike, false, out.size()});
            }
            const bool inBold = item.bold || bold(e);
            // Pushed last to first, because the stack gives back the last one first and the text
            // must come out in reading order.
            for (unsigned i = e.children.length; i-- > 0;)
                todo.push_back(
                    {static_cast<const GumboNode*>(e.children.data[i]), Step::Node, inBold});
            break;
        }
        default:
            break;
        }
    }
    // One space at each end is the most there can be, since the steps above never put two in a
    // row.
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (out.size() && out.front() == ' ')
        out.erase(0, 1);
    // A cell without text is not called bold, although no plain text was seen in it.
    if (allBold)
        *allBold = everyTextBold && !out.empty();
    return out;
}

// Reads a colspan or rowspan and always gives 1 to `most`. A missing attribute, "0", "-2", "abc"
// or a number too large for an int gives 1; " 3" gives 3, as from_chars does not skip blanks
// itself; "2x" gives 2; and "5000" with a `most` of 1000 gives 1000.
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

// Tables in document order, and whether each holds another table.
std::vector<std::pair<const GumboNode*, bool>> tablesOf(const GumboNode* root) {
    std::vector<std::pair<const GumboNode*, bool>> tables;
    // Each entry: a node, and the index in `tables` of its nearest table.
    std::vector<std::pair<const GumboNode*, std::size_t>> todo{{root, std::string::npos}};
    while (!todo.empty()) {
        auto [node, enclosing] = todo.back();
        todo.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
            continue;
        // Only the nearest table is marked. With A around B around C, B marks A and C marks B, so
        // A and B hold tables and C is a leaf. The index serves instead of a pointer because
        // `tables` may move when it grows.
        if (isElement(node, GUMBO_TAG_TABLE)) {
            if (enclosing != std::string::npos)
                tables[enclosing].second = true;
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

// Limits on what the page may ask for. Columns are filled one by one in gridOf, so a huge colspan
// would cost that much time and memory; a row span is just a counter that runs down.
constexpr int kMostColumns = 1000;
constexpr int kMostRowSpan = 10000;

// A table row with its spans filled in.
struct GridRow {
    const GumboNode* tr = nullptr;
    bool inHead = false;
    // The place just after "<tr" in the text that was parsed, or npos when the row has no such tag
    // written there.
    std::size_t tagEnd = std::string::npos;
    std::vector<std::string> cells;
    // As `cells`, but a cell spanning columns gives its text to each: a
    // header over several columns names them all.
    std::vector<std::string> wide;
    // True until a written cell proves otherwise: allHeaderCells looks at the written cells,
    // allBold only at those that hold text.
    bool allHeaderCells = true;
    bool allBold = true;
    // Cells as written, and the one cell of the row that holds text.
    int written = 0;
    // Counts columns with text, including text that came down from a row above. filledCell is the
    // last written cell with text, so it stays null when all of the row's text came from above.
    int filled = 0;
    const GumboNode* filledCell = nullptr;
    int filledColumns = 0;
};

// Lays the table out as a browser would. For each column `spans` keeps how many rows the cell
// above still covers and its text: "5a" with a rowspan of 3 leaves 2, and the next two rows take
// "5a" and count down to 0. `text` must be the very buffer that was parsed, since tagEnd is
// measured from its start.
std::vector<GridRow> gridOf(const GumboNode* table, std::string_view text) {
    struct Pending {
        int rowsLeft = 0;
        std::string text;
    };
    std::vector<Pending> spans;
    std::vector<GridRow> grid;
    for (const TableRow& row : rowsOf(table)) {
        GridRow out;
        out.tr = row.tr;
        out.inHead = row.inHead;
        const GumboElement& tr = row.tr->v.element;
        const std::string_view tag(tr.original_tag.data, tr.original_tag.length);
        // Gumbo adds rows that the page leaves out, and those have no tag in the text. The bit
        // 0x20 makes "TR" and "tr" alike, and 3 is the length of "<tr".
        if (tag.size() >= 3 && tag[0] == '<' && (tag[1] | 0x20) == 't' && (tag[2] | 0x20) == 'r')
            out.tagEnd = std::size_t(tag.data() - text.data()) + 3;
        std::vector<std::string>& cells = out.cells;
        // Fills the columns held by cells from above, up to the first free one. It must run before
        // a written cell is placed: with column 0 still held, the first cell of the row belongs in
        // column 1.
        auto takeSpans = [&] {
            while (cells.size() < spans.size() && spans[cells.size()].rowsLeft > 0) {
                // cells.size() is the current column for all three statements, so `cells` has to
                // grow last.
                --spans[cells.size()].rowsLeft;
                out.wide.push_back(spans[cells.size()].text);
                cells.push_back(spans[cells.size()].text);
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
            std::string content = cellText(cell, &cellBold);
            if (!content.empty()) {
                out.filledCell = cell;
                out.filledColumns = columns;
                out.allBold = out.allBold && cellBold;
            }
            // Text goes to `cells` once and to `wide` for each column covered: "Text" over two
            // columns gives {"Text", ""} and {"Text", "Text"}. Whatever the spans say, written
            // cells stop at kMostColumns.
            for (int c = 0; c < columns && cells.size() < std::size_t(kMostColumns); ++c) {
                if (spans.size() <= cells.size())
                    spans.resize(cells.size() + 1);
                // One row is used up by the row at hand. A cell without a rowspan leaves 0 here,
                // which frees the column for the next row.
                spans[cells.size()] = {rows - 1, c == 0 ? content : std::string()};
                out.wide.push_back(content);
                cells.push_back(c == 0 ? content : std::string());
            }
        }
        takeSpans();
        // Spans that reach past the row's last cell still fill their columns.
        for (std::size_t c = cells.size(); c < spans.size(); ++c) {
            cells.resize(c + 1);
            out.wide.resize(c + 1);
            if (spans[c].rowsLeft > 0) {
                --spans[c].rowsLeft;
                cells[c] = out.wide[c] = spans[c].text;
            }
        }
        // Spans count: a row beside a cell spanning rows is not alone.
        out.filled = int(std::count_if(cells.begin(), cells.end(),
                                       [](const std::string& c) { return !c.empty(); }));
        // Rows without text are dropped only here, after their spans were counted down; leaving
        // earlier would shift the cells of the rows below. Every row in the grid therefore has at
        // least one text, which PageReader relies on.
        if (out.filled == 0)
            continue;
        grid.push_back(std::move(out));
    }
    return grid;
}

// A column's name as compared: lower case, without the "." or ":" after it,
// the brackets around it or the "(n)" of a plural.
std::string nameWord(std::string_view name) {
    // The order of the steps counts: "Klasse(n):" loses its colon first, and only then ends with
    // "(n)", giving "klasse". The brackets come last, so "(Raum)" becomes "raum", while "(Le.)
    // nach" keeps its own since it does not end with one.
    std::string word = asciiLower(name);
    while (!word.empty() && (word.back() == '.' || word.back() == ':' || word.back() == ' '))
        word.pop_back();
    if (word.size() > 3 && word.compare(word.size() - 3, 3, "(n)") == 0)
        word.resize(word.size() - 3);
    if (word.size() > 2 && word.front() == '(' && word.back() == ')')
        word = word.substr(1, word.size() - 2);
    return word;
}

// Compares whole words as nameWord leaves them. An entry for its results must thus be in lower
// case and without a closing dot: "std" meets "Std.", while an entry "std." never would.
bool oneOf(const std::string& word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool namesClass(const std::string& w) {
    return oneOf(w, {"klasse", "klassen", "kl", "class", "classes", "kurs", "klasse/kurs"});
}
bool namesDate(const std::string& w) {
    return oneOf(w, {"datum", "tag", "date", "day"});
}
bool namesPeriod(const std::string& w) {
    return oneOf(w, {"std", "stunde", "stunden", "h", "period", "lesson", "einheit", "pos"});
}
bool namesSubject(const std::string& w) {
    return oneOf(w, {"fach", "subject"});
}

// Words that head a column of a substitution plan.
bool namesColumn(const std::string& w) {
    return namesClass(w) || namesDate(w) || namesPeriod(w) || namesSubject(w) ||
           oneOf(w, {"lehrer",
                     "vertreter",
                     "vertretung",
                     "raum",
                     "art",
                     "text",
                     "bemerkung",
                     "bemerkungen",
                     "hinweis",
                     "info",
                     "vertretungs-text",
                     "vertretungstext",
                     "statt",
                     "für",
                     "entfall",
                     "lehrkraft",
                     "vertr. von",
                     "(le.) nach",
                     "anmerkung",
                     "grund",
                     "verlegt von",
                     "wochentag",
                     "ersatz",
                     "änderung",
                     "teacher",
                     "room",
                     "notes",
                     "info/text"});
}

// The messages' own headings: a table that starts with one is the day's
// messages.
bool headsMessages(const std::string& w) {
    return oneOf(w, {"nachrichten zum tag",
                     "nachrichten",
                     "mitteilungen",
                     "mitteilung",
                     "abwesende lehrer",
                     "abwesende klassen",
                     "abwesende räume",
                     "betroffene klassen",
                     "betroffene lehrer",
                     "blockierte räume",
                     "zusätzliche informationen",
                     "zusatzinformationen",
                     "informationen",
                     "hinweise",
                     "aufsichten",
                     "geänderte aufsichten",
                     "fehlende lehrer",
                     "ankündigungen",
                     "tagesinformationen",
                     "abwesend"});
}

bool hasDigit(std::string_view text) {
    return text.find_first_of("0123456789") != std::string_view::npos;
}

// A row worded like a header: most of its texts name columns, none is a
// number or a date.
bool wordedAsHeader(const GridRow& row) {
    int named = 0;
    for (const std::string& cell : row.cells) {
        if (hasDigit(cell))
            return false;
        if (!cell.empty() && namesColumn(nameWord(cell)))
            ++named;
    }
    // At least two names, and at least half of the texts: 2 names among 4 texts are enough (4 >=
    // 4), 2 among 5 are not (4 < 5). A single known word could just as well be the text of a data
    // row.
    return row.filled >= 2 && named >= 2 && 2 * named >= row.filled;
}

// "5a", "Q1", "10b, 10c", "EF", "Klasse 7a": the names of school classes.
bool namesSchoolClasses(std::string_view text) {
    if (text.empty() || text.size() > 40)
        return false;
    int classes = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (std::string_view(" ,;/+&").find(text[i]) != std::string_view::npos) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() &&
               std::string_view(" ,;/+&").find(text[end]) == std::string_view::npos)
            ++end;
        const std::string_view token = text.substr(i, end - i);
        i = end;
        const std::string word = nameWord(token);
        // Words such as "Klasse" are passed over without being counted, so "Klasse 7a" is one
        // class and "Klasse" alone is none.
        if (oneOf(word, {"klasse", "klassen", "kl", "kurs", "jahrgang", "jg"}))
            continue;
        const bool alnum = std::all_of(token.begin(), token.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                   c == '-' || c == '.';
        });
        const bool upper = std::all_of(token.begin(), token.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
        // A token needs a digit or must be at most four capitals: "10b" and "EF" pass, "Sport" and
        // "Raum" do not. One token that fails settles the whole text, so a sentence that mentions
        // a class is not taken for a list of classes.
        if (!alnum || token.size() > 8 || (!hasDigit(token) && !(upper && token.size() <= 4)))
            return false;
        ++classes;
    }
    return classes > 0 && classes <= 12;
}

// The class a group row names, without the word "Klasse" before it.
std::string groupName(const std::string& text) {
    // A text that is just the prefix, such as "Klasse:", gives an empty name. The check for npos
    // is needed because substr throws when it starts past the end. "Klasse: 5a" gives "5a".
    for (std::string_view prefix : {"Klassen:", "Klasse:", "Klassen ", "Klasse ", "Kl. "})
        if (text.rfind(prefix, 0) == 0)
            return text.substr(text.find_first_not_of(' ', prefix.size()) == std::string::npos
                                   ? text.size()
                                   : text.find_first_not_of(' ', prefix.size()));
    return text;
}

// Texts that tell when the page was made, not which day it is for.
bool tellsWhenMade(std::string_view text) {
    const std::string lower = asciiLower(text);
    for (std::string_view word :
         {"stand", "gültig", "gedruckt", "erstellt", "untis", "aktualisiert"})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

// A day's title: a short text with a date, led by it or naming the weekday.
std::optional<PlanDay> titleDate(std::string_view text) {
    // Asked before the date is looked for, since a line like "Stand: 14.12.2026" has a date that
    // must not become the day of the rows.
    if (text.size() > 120 || tellsWhenMade(text))
        return std::nullopt;
    const auto date = dateIn(text);
    if (!date)
        return std::nullopt;
    const std::size_t first = text.find_first_not_of(" \t");
    // A date in the middle of a sentence, with no weekday named and no digit at its start, does
    // not make a title.
    if (namesWeekday(text) ||
        (first != std::string_view::npos && text[first] >= '0' && text[first] <= '9'))
        return date;
    return std::nullopt;
}

// Whether a word broken as "Ver-" goes on with `rest` ("tretung"), rather
// than a hyphen that stands for a word to come ("Raum- und Fachwechsel").
bool continuesWord(std::string_view rest) {
    if (rest.empty() || rest.front() < 'a' || rest.front() > 'z')
        return false;
    // The whole first word is compared, so a word that merely begins with "und" still goes on with
    // the broken one.
    const std::string_view word = rest.substr(0, rest.find_first_of(" ,;/"));
    return word != "und" && word != "oder" && word != "bzw." && word != "u.";
}

// Header rows merged into one name per column.
std::vector<std::string> mergedNames(const std::vector<const GridRow*>& headers) {
    // Works on `wide`, so that a name over several columns is part of the name of each. Without
    // header rows the result is empty, which substitutions takes as a table without names of its
    // own.
    std::size_t width = 0;
    for (const GridRow* row : headers)
        width = std::max(width, row->wide.size());
    std::vector<std::string> names(width);
    for (std::size_t c = 0; c < width; ++c) {
        std::string last;
        for (const GridRow* row : headers) {
            const std::string part = c < row->wide.size() ? row->wide[c] : std::string();
            // A header cell that spans two rows shows up in both with the same text; without this
            // check the column would be called "Klasse Klasse". Other parts are joined with a
            // space, "Lehrer" over "neu" giving "Lehrer neu".
            if (part.empty() || part == last)
                continue;
            last = part;
            std::string& name = names[c];
            // "Ver-" over "tretung": one word broken over two lines.
            if (name.size() >= 2 && name.back() == '-' && name[name.size() - 2] != ' ' &&
                continuesWord(part))
                name.pop_back();
            else if (!name.empty())
                name += ' ';
            name += part;
        }
    }
    // "Ver- tretung" in one cell, broken with a line break.
    for (std::string& name : names)
        for (std::size_t at = name.find("- "); at != std::string::npos; at = name.find("- ", at))
            if (at > 0 && name[at - 1] != ' ' &&
                continuesWord(std::string_view(name).substr(at + 2)))
                name.erase(at, 2);
            else
                at += 2;
    return names;
}

// Which column says what, by the columns' names.
struct Roles {
    // npos means that the table has no such column. It is never below a row's size, so the checks
    // against cells.size() in substitutions cover that case as well.
    std::size_t schoolClass = std::string::npos;
    std::size_t date = std::string::npos;
    std::size_t period = std::string::npos;
    std::size_t subject = std::string::npos;
};

Roles rolesOf(const std::vector<std::string>& columns) {
    Roles roles;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string word = nameWord(columns[i]);
        // The first fitting column keeps the role: with "Klasse" in column 0 and "Kurs" in column
        // 3, schoolClass stays 0.
        auto take = [&](std::size_t& role, bool names) {
            if (names && role == std::string::npos)
                role = i;
        };
        take(roles.schoolClass, namesClass(word));
        take(roles.date, namesDate(word));
        take(roles.period, namesPeriod(word));
        take(roles.subject, namesSubject(word));
    }
    return roles;
}

// The texts of a row that hold something, as one line: "Abwesende Lehrer:
// Mül, Sch".
std::string messageLine(const GridRow& row) {
    std::string line;
    bool labelled = false;
    for (const std::string& cell : row.cells) {
        if (cell.empty())
            continue;
        // The first text names what the others are.
        if (!line.empty()) {
            // The colon comes once, after the first text, and not when that text ends with one
            // already. "Info", "A" and "B" give "Info: A B"; "Info:" and "A" give "Info: A".
            line += labelled || line.back() == ':' ? " " : ": ";
            labelled = true;
        }
        line += cell;
    }
    return line;
}

class PageReader {
public:
    PageReader(std::string_view text, PlanRows& out) : text_(text), out_(out) {}

    // Text outside the tables: a day's title dates what follows, a heading
    // that names a class ("Klasse 5a") gives it to the rows that follow,
    // and a line that says when the page was made belongs to its head.
    void looseText(std::string_view segment) {
        while (!segment.empty() && segment.back() == ' ')
            segment.remove_suffix(1);
        // The limit of 200 bytes leaves out running prose; a segment that fits none of the cases
        // below is dropped too.
        if (segment.empty() || segment.size() > 200)
            return;
        const std::string text(segment);
        if (const auto date = titleDate(text))
            day_ = *date;
        else if (text.rfind("Klasse", 0) == 0 && namesSchoolClasses(text))
            pageClass_ = groupName(text);
        else if (tellsWhenMade(text))
            out_.head.push_back(text);
    }

    // Decides what kind of table this is. Messages are tried first, then the page's head, and what
    // is left is read as substitutions, so a table of an unknown kind ends up in the rows.
    void table(const GumboNode* table) {
        const std::vector<GridRow> grid = gridOf(table, text_);
        if (grid.empty())
            return;
        const GumboElement& element = table->v.element;
        const std::string firstCell = [&] {
            for (const std::string& cell : grid.front().cells)
                if (!cell.empty())
                    return nameWord(cell);
            return std::string();
        }();
        // One header row anywhere is enough. A row of header cells with a single text is left out
        // here, as that is rather a heading over the table than names of columns.
        const bool hasHeader = std::any_of(grid.begin(), grid.end(), [](const GridRow& row) {
            return row.inHead || (row.allHeaderCells && row.filled > 1) || wordedAsHeader(row);
        });
        // The class "info" alone does not make messages when the table has named columns. Below, a
        // row that is just the heading, such as "Nachrichten zum Tag", is left out, while
        // "Abwesende Lehrer" beside "Mül" has two texts and is kept as a line.
        if (headsMessages(firstCell) || (hasClassWord(element, "info") && !hasHeader)) {
            for (const GridRow& row : grid)
                if (!(row.filled == 1 && headsMessages(nameWord(messageLine(row)))))
                    out_.messages.push_back(messageLine(row));
            return;
        }
        // Without the class, only a table of up to three rows can be the head. In a longer one a
        // word like "Stand" in some cell would otherwise turn the whole plan into head lines.
        if (hasClassWord(element, "mon_head") ||
            (!hasHeader && grid.size() <= 3 && madeByProgram(grid))) {
            for (const GridRow& row : grid)
                for (const std::string& cell : row.cells)
                    if (!cell.empty())
                        out_.head.push_back(cell);
            return;
        }
        substitutions(grid);
    }

    // Must run once all tables are read: it brings names and rows to one width, and the columns it
    // puts in front would be missing from rows added later.
    void finish() {
        std::size_t width = out_.columns.size();
        for (const PlanRow& row : out_.rows)
            width = std::max(width, row.cells.size());
        // A plan without column names keeps none at this point, so that an empty list still tells
        // it apart from one with blank names.
        if (!out_.columns.empty())
            out_.columns.resize(width);
        for (PlanRow& row : out_.rows)
            row.cells.resize(width);
        // What the page tells of its rows only around them becomes columns.
        const Roles roles = rolesOf(out_.columns);
        // A column is added only if the page has none for it and at least one row has something to
        // put there.
        const bool needDate = roles.date == std::string::npos &&
                              std::any_of(out_.rows.begin(), out_.rows.end(),
                                          [](const PlanRow& r) { return r.date.known(); });
        const bool needClass = roles.schoolClass == std::string::npos &&
                               std::any_of(out_.rows.begin(), out_.rows.end(),
                                           [](const PlanRow& r) { return !r.schoolClass.empty(); });
        if (!needDate && !needClass)
            return;
        std::vector<std::string> front;
        if (needClass)
            front.push_back("Klasse");
        if (needDate)
            front.push_back("Datum");
        // Even a plan without names gets them now, blank ones up to `width`, so that the added
        // names stand over the added cells. With "Std" and "Fach" the result is "Klasse", "Datum",
        // "Std", "Fach".
        out_.columns.resize(width);
        out_.columns.insert(out_.columns.begin(), front.begin(), front.end());
        for (PlanRow& row : out_.rows) {
            std::vector<std::string> added;
            // The same order as in `front`: the class first, then the date. A row that lacks one
            // gets an empty cell to stay in line with the others.
            if (needClass)
                added.push_back(row.schoolClass);
            if (needDate)
                added.push_back(row.date.known() ? dateText(row.date) : std::string());
            row.cells.insert(row.cells.begin(), added.begin(), added.end());
        }
    }

private:
    static bool madeByProgram(const std::vector<GridRow>& grid) {
        for (const GridRow& row : grid)
            for (const std::string& cell : row.cells)
                if (tellsWhenMade(cell))
                    return true;
        return false;
    }

    // Takes each row as one of three kinds, in this order: a line across the table that sets the
    // day or the group or is a message, a header row, or data. The group lasts to the end of the
    // table, whereas day_ goes on to the tables after it.
    void substitutions(const std::vector<GridRow>& grid) {
        std::vector<const GridRow*> headers;
        bool dataSeen = false;
        std::size_t width = 0;
        for (const GridRow& row : grid)
            width = std::max(width, row.cells.size());
        std::optional<Roles> roles;
        std::string group = pageClass_;
        for (const GridRow& row : grid) {
            // A single text is not enough, since a data row may have just one too. The text must
            // come from a cell written in this row, and that cell must be the only one and span
            // columns, or be bold with the first column filled, or have the class "inline_header".
            const bool oneCellAcross = width > 1 && row.filled == 1 && row.filledCell &&
                                       ((row.written == 1 && row.filledColumns > 1) ||
                                        (row.allBold && !row.cells.front().empty()) ||
                                        hasClassWord(row.filledCell->v.element, "inline_header"));
            if (oneCellAcross) {
                const std::string& text =
                    *std::find_if(row.cells.begin(), row.cells.end(),
                                  [](const std::string& c) { return !c.empty(); });
                const GumboElement& cell = row.filledCell->v.element;
                if (const auto date = titleDate(text)) {
                    day_ = *date;
                    // A new day ends the group of the day before it; its rows fall back to the
                    // class named outside the tables.
                    group = pageClass_;
                } else if (hasClassWord(cell, "inline_header") || namesSchoolClasses(text)) {
                    group = groupName(text);
                } else if (!(row.allHeaderCells && !dataSeen && headsMessages(nameWord(text)))) {
                    out_.messages.push_back(text);
                }
                continue;
            }
            // Rows in the table's head or made of header cells are headers wherever they stand.
            // Wording and bold type count only before the first data row, so that a bold data row
            // further down is not lost.
            const bool header =
                row.inHead || row.allHeaderCells ||
                (!dataSeen && (wordedAsHeader(row) ||
                               (row.allBold && row.filled >= 2 &&
                                std::none_of(row.cells.begin(), row.cells.end(),
                                             [](const std::string& c) { return hasDigit(c); }))));
            if (header) {
                // Headers repeated between the data are skipped: by then the names are merged and
                // the roles set.
                if (!dataSeen)
                    headers.push_back(&row);
                continue;
            }
            // Waits for the first data row, when all header rows have been seen. The first table
            // with names gives the plan its columns; a later one uses its own names just to find
            // its roles, and one without a header goes by the plan's columns.
            if (!roles) {
                std::vector<std::string> names = mergedNames(headers);
                if (out_.columns.empty() && !names.empty())
                    out_.columns = names;
                roles = rolesOf(names.empty() ? out_.columns : names);
            }
            dataSeen = true;
            PlanRow planRow;
            planRow.cells = row.cells;
            planRow.tagEnd = row.tagEnd;
            const auto cell = [&](std::size_t i) {
                return i < planRow.cells.size() ? planRow.cells[i] : std::string();
            };
            // Rows under a group row leave their class to it.
            if (roles->schoolClass < planRow.cells.size() &&
                planRow.cells[roles->schoolClass].empty())
                planRow.cells[roles->schoolClass] = group;
            // With a class column the cell decides, and the lines above may have filled it from
            // the group. Without one the group is kept here, and finish makes a column of it.
            planRow.schoolClass =
                roles->schoolClass < planRow.cells.size() ? cell(roles->schoolClass) : group;
            // The day from the last title is the default, and a date in the row's own column goes
            // before it. For a missing column `cell` gives an empty text.
            planRow.date = day_;
            if (const auto date = dateIn(cell(roles->date)))
                planRow.date = *date;
            planRow.period = cell(roles->period);
            planRow.subject = cell(roles->subject);
            out_.rows.push_back(std::move(planRow));
        }
        // No roles means that there was no data row. The names are kept all the same, so a plan
        // without substitutions still has its columns.
        if (!roles && !headers.empty() && out_.columns.empty())
            out_.columns = mergedNames(headers);
    }

    // A view, so the text must outlive the reader; gridOf measures tagEnd from its start.
    std::string_view text_;
    PlanRows& out_;
    // The day of the last title, from loose text or from a line in a table. pageClass_ comes from
    // loose text alone.
    PlanDay day_;
    std::string pageClass_;
};

// Walks the document in order: the text between the tables, and each table
// that holds no other.
void readPage(const GumboNode* root, PageReader& reader) {
    std::vector<const GumboNode*> leaves;
    for (const auto& [table, holdsTable] : tablesOf(root))
        if (!holdsTable)
            leaves.push_back(table);
    // Sorted by address just for the binary search below. The order in which tables are read comes
    // from the walk.
    std::sort(leaves.begin(), leaves.end());
    std::string segment;
    auto endSegment = [&] {
        reader.looseText(segment);
        segment.clear();
    };
    // nullptr: the end of an element that parts the text.
    std::vector<const GumboNode*> todo{root};
    while (!todo.empty()) {
        const GumboNode* node = todo.back();
        todo.pop_back();
        if (!node) {
            endSegment();
            continue;
        }
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
            // Stops a long stretch of text from growing further. looseText ignores what is over
            // 200 bytes, so no title is lost by it.
            if (segment.size() < 4096)
                appendCollapsed(segment, node->v.text.text);
            continue;
        }
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
            continue;
        if (node->type == GUMBO_NODE_ELEMENT) {
            const GumboTag tag = node->v.element.tag;
            if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TITLE ||
                tag == GUMBO_TAG_TEMPLATE)
                continue;
            // The text before the table is handed over first, so that a title above it already
            // dates its rows. The table's own children are not pushed, or its cells would be read
            // a second time as loose text.
            if (std::binary_search(leaves.begin(), leaves.end(), node)) {
                endSegment();
                reader.table(node);
                continue;
            }
            if (separatesWords(tag)) {
                // Text ends both where such an element starts and, by the nullptr below its
                // children on the stack, where it ends. Tables used for layout pass here as well,
                // so the text of their cells is read piece by piece.
                endSegment();
                todo.push_back(nullptr);
            }
        }
        const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        for (unsigned i = children.length; i-- > 0;)
            todo.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
    endSegment();
}

} // namespace

PlanRows readPlanRows(std::string_view document) {
    PlanRows out;
    // The tree's tags point into this copy and tagEnd counts in its bytes, so it has to live until
    // reading is done.
    const std::string text = asUtf8(document);
    Arena arena;
    GumboOptions options = kGumboDefaultOptions;
    // The parser takes all its memory through these, which is why leaving out its own clean-up
    // loses nothing. The tree is gone when the arena ends, and what goes into `out` are copies.
    options.allocator = &Arena::allocate;
    options.deallocator = &Arena::release;
    options.userdata = &arena;
    // Keeps the parser from collecting errors, which nothing here reads and which a badly written
    // page could have in great number.
    options.max_errors = 0;
    // Never destroyed through the parser: the arena takes it all back.
    GumboOutput* parsed = gumbo_parse_with_options(&options, text.data(), text.size());
    PageReader reader(text, out);
    readPage(parsed->document, reader);
    reader.finish();
    return out;
}

// Takes out the marks but leaves the struck words in place: "~~Mül~~ Sch" gives "Mül Sch".
std::string unstruck(std::string_view cell) {
    std::string out;
    for (std::size_t at = 0; at < cell.size();) {
        const std::size_t mark = cell.find(kStrike, at);
        out.append(cell.substr(at, mark == std::string_view::npos ? mark : mark - at));
        if (mark == std::string_view::npos)
            break;
        at = mark + kStrike.size();
    }
    return out;
}

std::vector<std::string> struckParts(std::string_view cell) {
    std::vector<std::string> parts;
    for (std::size_t at = cell.find(kStrike); at != std::string_view::npos;) {
        // Marks are taken in pairs. In "~~Ma~~ De" the first is at 0 and the second at 4, which
        // gives the two bytes from 2, "Ma", and the search goes on at 6. A mark without a partner
        // ends the search and gives no part.
        const std::size_t end = cell.find(kStrike, at + kStrike.size());
        if (end == std::string_view::npos)
            break;
        parts.emplace_back(cell.substr(at + kStrike.size(), end - at - kStrike.size()));
        at = cell.find(kStrike, end + kStrike.size());
    }
    return parts;
}

} // namespace mirvel
