#include "reading/plan_rows.h"

#include "plan/column_names.h"
#include "reading/day_titles.h"
#include "reading/group_rows.h"
#include "reading/header_rows.h"
#include "reading/html_text.h"
#include "reading/table_grid.h"
#include "text/encoding.h"

#include <algorithm>
#include <optional>

namespace mirvel {

namespace {

bool hasDigit(std::string_view text) {
    return text.find_first_of("0123456789") != std::string_view::npos;
}

// The texts of a row that hold something, as one line: "Abwesende Lehrer:
// Mül, Sch".
std::string messageLine(const GridRow& row) {
    std::string line;
    bool labelled = false;
    for (const PlanCell& cell : row.cells) {
        if (cell.empty())
            continue;
        // The first text names what the others are.
        if (!line.empty()) {
            line += labelled || line.back() == ':' ? " " : ": ";
            labelled = true;
        }
        line += cell.text;
    }
    return line;
}

bool madeByProgram(const std::vector<GridRow>& grid) {
    for (const GridRow& row : grid)
        for (const PlanCell& cell : row.cells)
            if (tellsWhenMade(cell.text))
                return true;
    return false;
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

    void table(const GumboNode* table) {
        const std::vector<GridRow> grid = gridOf(table, text_);
        if (grid.empty())
            return;
        const GumboElement& element = table->v.element;
        const std::string& firstCell = grid.front().firstText();
        const bool hasHeader = std::any_of(grid.begin(), grid.end(), [](const GridRow& row) {
            return row.inHead || (row.allHeaderCells && row.filled > 1) || wordedAsHeader(row);
        });
        if (headsMessages(firstCell) || (hasClassWord(element, "info") && !hasHeader)) {
            for (const GridRow& row : grid)
                if (!(row.filled == 1 && headsMessages(messageLine(row))))
                    out_.messages.push_back({messageLine(row), day_});
            return;
        }
        if (hasClassWord(element, "mon_head") ||
            (!hasHeader && grid.size() <= 3 && madeByProgram(grid))) {
            for (const GridRow& row : grid)
                for (const PlanCell& cell : row.cells)
                    if (!cell.empty())
                        out_.head.push_back(cell.text);
            return;
        }
        substitutions(grid);
    }

    void finish() {
        std::size_t width = out_.columns.size();
        for (const PlanRow& row : out_.rows)
            width = std::max(width, row.cells.size());
        if (!out_.columns.empty())
            out_.columns.resize(width);
        for (PlanRow& row : out_.rows)
            row.cells.resize(width);
        // What the page tells of its rows only around them becomes columns.
        const ColumnRoles roles = rolesOf(out_.columns);
        const bool needDate = roles.date == ColumnRoles::kNone &&
                              std::any_of(out_.rows.begin(), out_.rows.end(),
                                          [](const PlanRow& r) { return r.date.known(); });
        const bool needClass = roles.schoolClass == ColumnRoles::kNone &&
                               std::any_of(out_.rows.begin(), out_.rows.end(),
                                           [](const PlanRow& r) { return !r.schoolClass.empty(); });
        if (!needDate && !needClass)
            return;
        std::vector<std::string> front;
        if (needClass)
            front.push_back("Klasse");
        if (needDate)
            front.push_back("Datum");
        out_.columns.resize(width);
        out_.columns.insert(out_.columns.begin(), front.begin(), front.end());
        for (PlanRow& row : out_.rows) {
            std::vector<PlanCell> added;
            if (needClass)
                added.emplace_back(row.schoolClass);
            if (needDate)
                added.emplace_back(row.date.known() ? dateText(row.date) : std::string());
            row.cells.insert(row.cells.begin(), added.begin(), added.end());
        }
    }

private:
    void substitutions(const std::vector<GridRow>& grid) {
        std::vector<const GridRow*> headers;
        bool dataSeen = false;
        std::size_t width = 0;
        for (const GridRow& row : grid)
            width = std::max(width, row.cells.size());
        std::optional<ColumnRoles> roles;
        std::string group = pageClass_;
        for (const GridRow& row : grid) {
            const bool oneCellAcross = width > 1 && row.filled == 1 && row.filledCell &&
                                       ((row.written == 1 && row.filledColumns > 1) ||
                                        (row.allBold && !row.cells.front().empty()) ||
                                        hasClassWord(row.filledCell->v.element, "inline_header"));
            if (oneCellAcross) {
                const std::string& text = row.firstText();
                const GumboElement& cell = row.filledCell->v.element;
                if (const auto date = titleDate(text)) {
                    day_ = *date;
                    group = pageClass_;
                } else if (hasClassWord(cell, "inline_header") || namesSchoolClasses(text)) {
                    group = groupName(text);
                } else if (!(row.allHeaderCells && !dataSeen && headsMessages(text))) {
                    out_.messages.push_back({text, day_});
                }
                continue;
            }
            const bool header =
                row.inHead || row.allHeaderCells ||
                (!dataSeen && (wordedAsHeader(row) ||
                               (row.allBold && row.filled >= 2 &&
                                std::none_of(row.cells.begin(), row.cells.end(),
                                             [](const PlanCell& c) { return hasDigit(c.text); }))));
            if (header) {
                if (!dataSeen)
                    headers.push_back(&row);
                continue;
            }
            if (!roles) {
                std::vector<std::string> names = mergedNames(headers);
                if (out_.columns.empty() && !names.empty())
                    out_.columns = names;
                roles = rolesOf(names.empty() ? out_.columns : names);
            }
            dataSeen = true;
            PlanRow planRow(row.cells, row.tagEnd);
            const auto cell = [&](std::size_t i) {
                return i < planRow.cells.size() ? planRow.cells[i].text : std::string();
            };
            // Rows under a group row leave their class to it.
            if (roles->schoolClass < planRow.cells.size() &&
                planRow.cells[roles->schoolClass].empty())
                planRow.cells[roles->schoolClass] = PlanCell(group);
            planRow.schoolClass =
                roles->schoolClass < planRow.cells.size() ? cell(roles->schoolClass) : group;
            planRow.date = day_;
            if (const auto date = dateIn(cell(roles->date)))
                planRow.date = *date;
            planRow.period = cell(roles->period);
            planRow.subject = cell(roles->subject);
            out_.rows.push_back(std::move(planRow));
        }
        if (!roles && !headers.empty() && out_.columns.empty())
            out_.columns = mergedNames(headers);
    }

    std::string_view text_;
    PlanRows& out_;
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
            if (std::binary_search(leaves.begin(), leaves.end(), node)) {
                endSegment();
                reader.table(node);
                continue;
            }
            if (separatesWords(tag)) {
                endSegment();
                todo.push_back(nullptr);
            }
        }
        const GumboVector& children = childrenOf(node);
        for (unsigned i = children.length; i-- > 0;)
            todo.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
    endSegment();
}

} // namespace

PlanRows readPlanRows(std::string_view document) {
    PlanRows out;
    const std::string text = asUtf8(document);
    ParseArena arena;
    GumboOutput* parsed = arena.parse(text);
    PageReader reader(text, out);
    readPage(parsed->document, reader);
    reader.finish();
    return out;
}

} // namespace mirvel
