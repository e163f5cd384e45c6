#include "reading/header_rows.h"

#include "plan/column_names.h"

#include <algorithm>

namespace mirvel {

namespace {

bool hasDigit(std::string_view text) {
    return text.find_first_of("0123456789") != std::string_view::npos;
}

// Whether a word broken as "Ver-" goes on with `rest` ("tretung"), rather
// than a hyphen that stands for a word to come ("Raum- und Fachwechsel").
bool continuesWord(std::string_view rest) {
    if (rest.empty() || rest.front() < 'a' || rest.front() > 'z')
        return false;
    const std::string_view word = rest.substr(0, rest.find_first_of(" ,;/"));
    return word != "und" && word != "oder" && word != "bzw." && word != "u.";
}

} // namespace

bool wordedAsHeader(const GridRow& row) {
    int named = 0;
    for (const PlanCell& cell : row.cells) {
        if (hasDigit(cell.text))
            return false;
        if (!cell.empty() && namesPlanColumn(cell.text))
            ++named;
    }
    return row.filled >= 2 && named >= 2 && 2 * named >= row.filled;
}

std::vector<std::string> mergedNames(const std::vector<const GridRow*>& headers) {
    std::size_t width = 0;
    for (const GridRow* row : headers)
        width = std::max(width, row->wide.size());
    std::vector<std::string> names(width);
    for (std::size_t c = 0; c < width; ++c) {
        std::string last;
        for (const GridRow* row : headers) {
            const std::string part = c < row->wide.size() ? row->wide[c] : std::string();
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

} // namespace mirvel
