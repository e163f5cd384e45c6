#include "core/page_weight.h"

namespace mirvel {

std::size_t pageWeight(std::string_view html) {
    std::size_t weight = 0;
    bool inTag = false, inWord = false;
    for (std::size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (inTag) {
            inTag = c != '>';
            continue;
        }
        if (c == '<') {
            inTag = true;
            inWord = false;
            const char next = i + 1 < html.size() ? html[i + 1] : '\0';
            // End tags and comments make no element.
            if (next != '/' && next != '!')
                ++weight;
            continue;
        }
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        if (!space && !inWord)
            weight += 2;
        inWord = !space;
    }
    return weight;
}

} // namespace mirvel
