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

// "1. Stunde - Montag, den 05.09.": the period a group row gives the rows
// below it.
std::string periodOfGroup(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    const std::size_t start = i;
    while (i < text.size() && i - start < 2 && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i == start || i >= text.size() || text[i] != '.')
        return {};
    const std::size_t word = text.find_first_not_of(' ', i + 1);
    if (word == std::string_view::npos || asciiLower(text.substr(word, 6)) != "stunde")
        return {};
    return std::string(text.substr(start, i - start));
}

bool oneCellAcross(const GridRow& row, std::size_t width) {
    return width > 1 && row.filled == 1 && row.filledCell &&
           ((row.written == 1 && row.filledColumns > 1) ||
            (row.allBold && !row.cells.front().empty()) ||
            hasClassWord(row.filledCell->v.element, "inline_header"));
}

bool headerRow(const GridRow& row, bool dataSeen) {
    return row.inHead || row.allHeaderCells ||
           (!dataSeen && (wordedAsHeader(row) ||
                          (row.allBold && row.filled >= 2 &&
                           std::none_of(row.cells.begin(), row.cells.end(),
                                        [](const PlanCell& c) { return hasDigit(c.text); }))));
}

// The column names of a table's header rows, before its first row of data.
std::vector<std::string> headerNames(const std::vector<GridRow>& grid) {
    std::size_t width = 0;
    for (const GridRow& row : grid)
        width = std::max(width, row.cells.size());
    std::vector<const GridRow*> headers;
    for (const GridRow& row : grid) {
        if (oneCellAcross(row, width))
            continue;
        if (!headerRow(row, false))
            break;
        headers.push_back(&row);
    }
    return mergedNames(headers);
}

// A table of a substitution plan: its header names at least two of a plan's
// columns.
bool plansHeader(const std::vector<std::string>& names) {
    return std::count_if(names.begin(), names.end(),
                         [](const std::string& n) { return namesPlanColumn(n); }) >= 2;
}

bool speaksOfSubstitutions(std::string_view text) {
    const std::string lower = asciiLower(text);
    return lower.find("vertret") != std::string::npos || lower.find("keine") != std::string::npos;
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

    // A page that holds a plan's table: its other tables are menus and
    // layout, which give no rows.
    void pageHasPlanTables() { layoutGivesNothing_ = true; }

    // Text outside the tables: a day's title dates what follows, a heading
    // that names a class ("Klasse 5a") gives it to the rows that follow,
    // and a line that says when the page was made belongs to its head.
    void looseText(std::string_view segment) {
        while (!segment.empty() && segment.back() == ' ')
            segment.remove_suffix(1);
        if (segment.empty() || segment.size() > 200)
            return;
        const std::string text(segment);
        lastLooseText_ = text;
        if (const auto date = titleDate(text))
            day_ = titled(*date);
        else if (text.rfind("Klasse", 0) == 0 && namesSchoolClasses(text))
            pageClass_ = groupName(text);
        else if (tellsWhenMade(text))
            out_.head.push_back(text);
    }

    void table(const GumboNode* table, const std::vector<GridRow>& grid) {
        const std::string before = std::exchange(lastLooseText_, std::string());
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
        // A notice alone ("Keine Vertretungen", "Vertretungen sind nicht
        // freigegeben") is the day's message; beside a plan's table, a cell
        // alone that says nothing of substitutions is layout.
        if (grid.size() == 1 && grid.front().filled == 1 &&
            (!layoutGivesNothing_ || speaksOfSubstitutions(firstCell))) {
            if (const auto date = titleDate(firstCell))
                day_ = titled(*date);
            else
                out_.messages.push_back({firstCell, day_});
            return;
        }
        // Break supervisions are teachers' duties, not lessons.
        const std::vector<std::string> names = headerNames(grid);
        if (namesSupervision(before) || hasClassWord(element, "svp-pausenaufsicht") ||
            std::any_of(names.begin(), names.end(),
                        [](const std::string& n) { return namesSupervision(n); }))
            return;
        if (layoutGivesNothing_ && !plansHeader(names))
            return;
        substitutions(grid);
    }

    void finish() {
        std::size_t width = out_.columns.size();
        for (const PlanRow& row : out_.rows)
            width = std::max(width, row.cells.size());
        // Columns that only a cell spanning the table made, with no name and
        // no text, are none.
        auto emptyColumn = [&](std::size_t c) {
            return (c >= out_.columns.size() || out_.columns[c].empty()) &&
                   std::all_of(out_.rows.begin(), out_.rows.end(), [&](const PlanRow& r) {
                       return c >= r.cells.size() || r.cells[c].empty();
                   });
        };
        while (width > 0 && emptyColumn(width - 1))
            --width;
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
        const bool needPeriod = roles.period == ColumnRoles::kNone &&
                                std::any_of(out_.rows.begin(), out_.rows.end(),
                                            [](const PlanRow& r) { return !r.period.empty(); });
        if (!needDate && !needClass && !needPeriod)
            return;
        std::vector<std::string> front;
        if (needClass)
            front.push_back("Klasse");
        if (needDate)
            front.push_back("Datum");
        if (needPeriod)
            front.push_back("Std.");
        out_.columns.resize(width);
        out_.columns.insert(out_.columns.begin(), front.begin(), front.end());
        for (PlanRow& row : out_.rows) {
            std::vector<PlanCell> added;
            if (needClass)
                added.emplace_back(row.schoolClass);
            if (needDate)
                added.emplace_back(row.date.known() ? dateText(row.date) : std::string());
            if (needPeriod)
                added.emplace_back(row.period);
            row.cells.insert(row.cells.begin(), added.begin(), added.end());
        }
    }

private:
    // A date without its year takes the year of the title it stands under
    // ("21.10." under "21.10.2019 Montag").
    PlanDay titled(PlanDay date) const {
        return date.year == 0 && day_.year != 0 ? withYear(date, day_).value_or(date) : date;
    }

    void substitutions(const std::vector<GridRow>& grid) {
        std::vector<const GridRow*> headers;
        bool dataSeen = false;
        std::size_t width = 0;
        for (const GridRow& row : grid)
            width = std::max(width, row.cells.size());
        std::optional<ColumnRoles> roles;
        std::string group = pageClass_;
        // Whether the group row names classes; on a teacher's plan it names
        // the teacher, which is no class.
        bool groupIsClass = true;
        std::string groupPeriod;
        // Where no group row parts the rows, an empty class or period cell
        // goes on with the row above, as plans sorted by them leave it out.
        const PlanRow* above = nullptr;
        for (const GridRow& row : grid) {
            if (oneCellAcross(row, width)) {
                const std::string& text = row.firstText();
                const GumboElement& cell = row.filledCell->v.element;
                if (const auto date = titleDate(text)) {
                    day_ = titled(*date);
                    group = pageClass_;
                    groupIsClass = true;
                    groupPeriod = periodOfGroup(text);
                } else if (hasClassWord(cell, "inline_header") || namesSchoolClasses(text)) {
                    group = groupName(text);
                    groupIsClass = namesSchoolClasses(group);
                } else if (!(row.allHeaderCells && !dataSeen && headsMessages(text))) {
                    out_.messages.push_back({text, day_});
                }
                above = nullptr;
                continue;
            }
            if (headerRow(row, dataSeen)) {
                if (!dataSeen)
                    headers.push_back(&row);
                continue;
            }
            // The header again, under the next group row.
            if (std::any_of(headers.begin(), headers.end(),
                            [&](const GridRow* header) { return header->wide == row.wide; }))
                continue;
            if (!roles) {
                std::vector<std::string> names = mergedNames(headers);
                if (out_.columns.empty() && !names.empty())
                    out_.columns = names;
                roles = rolesOf(names.empty() ? out_.columns : names);
            }
            dataSeen = true;
            PlanRow planRow(row.cells, row.tagEnd);
            std::vector<PlanCell>& cells = planRow.cells;
            const auto cell = [&](std::size_t i) {
                return i < cells.size() ? cells[i].text : std::string();
            };
            const auto fill = [&](std::size_t i, const std::string& text) {
                if (i < cells.size() && cells[i].empty() && !text.empty())
                    cells[i] = PlanCell(text);
            };
            // Rows under a group row of a class leave their class to it.
            if (groupIsClass)
                fill(roles->schoolClass, group);
            if (group.empty() && above) {
                fill(roles->schoolClass, above->schoolClass);
                fill(roles->period, above->period);
            }
            planRow.group = group;
            planRow.schoolClass = roles->schoolClass < cells.size() ? cell(roles->schoolClass)
                                  : groupIsClass                    ? group
                                                                    : std::string();
            planRow.date = day_;
            if (const auto date = dateIn(cell(roles->date)))
                planRow.date = titled(*date);
            planRow.period = roles->period < cells.size() ? cell(roles->period) : groupPeriod;
            planRow.subject = cell(roles->subject);
            out_.rows.push_back(std::move(planRow));
            above = &out_.rows.back();
        }
        if (!roles && !headers.empty() && out_.columns.empty())
            out_.columns = mergedNames(headers);
    }

    std::string_view text_;
    PlanRows& out_;
    PlanDay day_;
    std::string pageClass_;
    // The text just before the table, its heading where it has one.
    std::string lastLooseText_;
    bool layoutGivesNothing_ = false;
};

// Walks the document in order: the text between the tables, and each table
// that holds no other.
void readPage(const GumboNode* root, std::string_view text, PageReader& reader,
              CellBudget& budget) {
    std::vector<std::pair<const GumboNode*, std::vector<GridRow>>> leaves;
    for (const auto& [table, holdsTable] : tablesOf(root))
        if (!holdsTable)
            leaves.emplace_back(table, gridOf(table, text, budget));
    if (std::any_of(leaves.begin(), leaves.end(),
                    [](const auto& leaf) { return plansHeader(headerNames(leaf.second)); }))
        reader.pageHasPlanTables();
    std::sort(leaves.begin(), leaves.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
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
            const auto leaf = std::lower_bound(
                leaves.begin(), leaves.end(), node,
                [](const auto& entry, const GumboNode* n) { return entry.first < n; });
            if (leaf != leaves.end() && leaf->first == node) {
                endSegment();
                reader.table(node, leaf->second);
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
    CellBudget budget;
    readPage(parsed->document, text, reader, budget);
    reader.finish();
    if (budget.cut)
        out.messages.emplace_back(std::string(kTableCutNotice));
    return out;
}

} // namespace mirvel
