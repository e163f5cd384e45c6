/*
 * Turns a style sheet's family list into an ordered list of font names to try. It cuts the text at
 * commas, cleans each piece of blanks and quotes, and looks it up in small letters in a fixed
 * table of look-alikes. Names are added through one helper that drops empty ones and repeats, so
 * the order of the calls is the order of preference. Two sans-serif names close the list, which is
 * therefore never empty.
 */
#include "page/font_families.h"

#include "text/encoding.h"

#include <algorithm>
#include <array>
#include <utility>

namespace mirvel {

namespace {

struct LookAlike {
    std::string_view family; // in small letters
    // In order of preference; both are offered, since nothing here checks what is really
    // installed.
    std::array<std::string_view, 2> installed;
    bool generic = false; // a kind of font, not a family of its own
};

constexpr LookAlike kLookAlikes[] = {
    {"sans-serif", {"Liberation Sans", "DejaVu Sans"}, true},
    {"serif", {"Liberation Serif", "DejaVu Serif"}, true},
    {"monospace", {"Liberation Mono", "DejaVu Sans Mono"}, true},
    {"arial", {"Liberation Sans", "DejaVu Sans"}},
    {"helvetica", {"Liberation Sans", "DejaVu Sans"}},
    {"arial narrow", {"Liberation Sans Narrow", "Liberation Sans"}},
    {"verdana", {"Liberation Sans", "DejaVu Sans"}},
    {"tahoma", {"Liberation Sans", "DejaVu Sans"}},
    {"geneva", {"Liberation Sans", "DejaVu Sans"}},
    {"segoe ui", {"Liberation Sans", "DejaVu Sans"}},
    {"ms sans serif", {"Liberation Sans", "DejaVu Sans"}},
    {"trebuchet ms", {"Liberation Sans", "DejaVu Sans"}},
    {"calibri", {"Carlito", "Liberation Sans"}},
    {"times new roman", {"Liberation Serif", "DejaVu Serif"}},
    {"times", {"Liberation Serif", "DejaVu Serif"}},
    {"georgia", {"DejaVu Serif", "Liberation Serif"}},
    {"cambria", {"Caladea", "Liberation Serif"}},
    {"courier new", {"Liberation Mono", "DejaVu Sans Mono"}},
    {"courier", {"Liberation Mono", "DejaVu Sans Mono"}},
    {"consolas", {"DejaVu Sans Mono", "Liberation Mono"}},
    {"lucida console", {"DejaVu Sans Mono", "Liberation Mono"}},
    {"cursive", {"DejaVu Serif", "Liberation Serif"}, true},
    {"fantasy", {"Liberation Sans", "DejaVu Sans"}, true},
    {"system-ui", {"Liberation Sans", "DejaVu Sans"}, true},
};

std::string_view trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view unquoted(std::string_view text) {
    text = trimmed(text);
    // The size test keeps a lone quote mark from counting as both the opening and the closing one.
    // Blanks just inside the quotes go too.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        text = trimmed(text.substr(1, text.size() - 2));
    return text;
}

void addOnce(std::vector<std::string>& list, std::string_view family) {
    if (!family.empty() && std::find(list.begin(), list.end(), family) == list.end())
        list.emplace_back(family);
}

} // namespace

// For "Verdana, serif" the result is Verdana, Liberation Sans, DejaVu Sans, Liberation Serif,
// DejaVu Serif; the two closing calls find their names already there. An empty list gives just the
// closing two.
std::vector<std::string> fontFamilyCandidates(std::string_view cssFamilies) {
    std::vector<std::string> candidates;
    while (true) {
        const std::size_t comma = cssFamilies.find(',');
        // Without a comma, the position is npos and substr takes all that is left.
        const std::string_view family = unquoted(cssFamilies.substr(0, comma));
        const std::string lower = asciiLower(family);
        const auto alike = std::find_if(std::begin(kLookAlikes), std::end(kLookAlikes),
                                        [&](const LookAlike& l) { return l.family == lower; });
        // A generic name is no installed font, so just its look-alikes are added; a family missing
        // from the table is still tried as written.
        if (alike == std::end(kLookAlikes) || !alike->generic)
            addOnce(candidates, family);
        if (alike != std::end(kLookAlikes))
            for (std::string_view installed : alike->installed)
                addOnce(candidates, installed);
        if (comma == std::string_view::npos)
            break;
        cssFamilies.remove_prefix(comma + 1);
    }
    addOnce(candidates, "Liberation Sans");
    addOnce(candidates, "DejaVu Sans");
    return candidates;
}

} // namespace mirvel
