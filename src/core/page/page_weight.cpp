/*
 * Estimates a page's layout cost in one pass over its bytes, and reads table spans into a bounded
 * number.
 */
#include "page/page_weight.h"

#include <algorithm>

namespace mirvel {

// "<p>two words</p>" weighs 4 + 3 + 3 = 10.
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
            // A tag splits a word: in "ab<b>cd" the text on either side of the tag counts 3.
            inWord = false;
            const char next = i + 1 < html.size() ? html[i + 1] : '\0';
            // End tags and comments make no element.
            if (next != '/' && next != '!')
                weight += 4;
            continue;
        }
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        if (!space && !inWord)
            weight += 3;
        inWord = !space;
    }
    return weight;
}

std::string boundedTableSpan(std::string_view value) {
    return std::to_string(tableSpanOf(value));
}

unsigned tableSpanOf(std::string_view value) {
    std::size_t at = 0;
    while (at < value.size() && (value[at] == ' ' || value[at] == '\t' || value[at] == '\n' ||
                                 value[at] == '\r' || value[at] == '\f'))
        ++at;
    bool negative = false;
    if (at < value.size() && (value[at] == '+' || value[at] == '-'))
        negative = value[at++] == '-';
    unsigned long span = 0;
    // Bounded at every digit and not at the end, so a long number cannot overflow: 4444444444
    // reaches 1000 at its fourth digit and stays there.
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at)
        span = std::min<unsigned long>(span * 10 + unsigned(value[at] - '0'), kMaxTableSpan);
    // "-3", "0" and "abc" all end up here and give 1.
    if (negative || span == 0)
        span = 1;
    return unsigned(span);
}

} // namespace mirvel
