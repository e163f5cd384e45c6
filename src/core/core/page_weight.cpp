/*
 * Keeps the cost of laying out a page in check by scanning its bytes, without building a tree.
 * pageWeight adds up a cost, and boundTableSpans rewrites span values over the bound in place.
 * Both track tags with a flag set at "<" and cleared at the next ">".
 */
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
            // A tag ends the word before it: "a<b>c" weighs 5, two for each word and one for the
            // start tag.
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

namespace {

bool spanName(std::string_view name) {
    if (name.size() != 7)
        return false;
    std::string lower(name);
    for (char& c : lower)
        c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return lower == "colspan" || lower == "rowspan";
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

} // namespace

void boundTableSpans(std::string& html) {
    const std::string bound = std::to_string(kMaxTableSpan);
    bool inTag = false;
    for (std::size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (!inTag) {
            // The flag counts from the next character on, so html[i - 1] below always exists.
            inTag = c == '<';
            continue;
        }
        if (c == '>') {
            inTag = false;
            continue;
        }
        // An attribute name starts after a space inside a tag.
        if (!isSpace(html[i - 1]) || i + 7 > html.size() || !spanName({html.data() + i, 7}))
            continue;
        std::size_t at = i + 7;
        while (at < html.size() && isSpace(html[at]))
            ++at;
        if (at >= html.size() || html[at] != '=')
            continue;
        ++at;
        while (at < html.size() && (isSpace(html[at]) || html[at] == '"' || html[at] == '\''))
            ++at;
        // A value that does not start with a digit gives an empty run, which is never over the
        // bound and stays as it is.
        std::size_t end = at;
        while (end < html.size() && html[end] >= '0' && html[end] <= '9')
            ++end;
        // Leading zeros count for nothing; more digits than the bound has is over it.
        std::size_t first = at;
        // The last digit is kept, so "000" compares as "0".
        while (first + 1 < end && html[first] == '0')
            ++first;
        // Compared as text, so no number can overflow: ten digits against the bound's four is over
        // at once, and at equal length text order is number order.
        const bool over = end - first > bound.size() ||
                          (end - first == bound.size() &&
                           std::string_view(html.data() + first, end - first) > bound);
        if (over)
            html.replace(at, end - at, bound);
        i = at;
    }
}

} // namespace mirvel
