/*
 * Reads cells, messages and the page out of the plan's types as plain strings. Struck spans are
 * byte ranges kept beside a cell's text, so both functions that read them first fit them to the
 * text with within().
 */
#include "plan/plan_model.h"

#include <algorithm>

namespace mirvel {

namespace {

TextSpan within(TextSpan span, std::size_t size) {
    // The end is cut first and the beginning then to that end: in a text of 8 bytes {5, 20}
    // becomes {5, 8}, and {10, 20} becomes {8, 8}, which callers pass over as empty.
    span.end = std::min(span.end, size);
    span.begin = std::min(span.begin, span.end);
    return span;
}

} // namespace

std::vector<std::string> struckParts(const PlanCell& cell) {
    std::vector<std::string> parts;
    for (const TextSpan& s : cell.struck) {
        const TextSpan span = within(s, cell.text.size());
        if (span.end > span.begin)
            parts.push_back(cell.text.substr(span.begin, span.end - span.begin));
    }
    return parts;
}

std::string withStrikeMarks(const PlanCell& cell) {
    std::string out;
    std::size_t from = 0;
    for (const TextSpan& s : cell.struck) {
        const TextSpan span = within(s, cell.text.size());
        // `from` is where the last written part ended. A span that starts before it is skipped, or
        // text would come out twice; its unwritten rest follows unmarked.
        if (span.begin < from || span.end <= span.begin)
            continue;
        out.append(cell.text, from, span.begin - from);
        out += "~~";
        out.append(cell.text, span.begin, span.end - span.begin);
        out += "~~";
        from = span.end;
    }
    out.append(cell.text, from, std::string::npos);
    return out;
}

std::vector<std::string> cellTexts(const std::vector<PlanCell>& cells) {
    std::vector<std::string> out;
    out.reserve(cells.size());
    for (const PlanCell& c : cells)
        out.push_back(c.text);
    return out;
}

std::string readablePage(const Plan& plan) {
    return plan.pageCharset == Charset::Undeclared ? plan.page
                                                   : asUtf8(plan.page, plan.pageCharset);
}

std::vector<std::string> messageTexts(const std::vector<PlanMessage>& messages) {
    std::vector<std::string> out;
    out.reserve(messages.size());
    for (const PlanMessage& m : messages)
        out.push_back(m.text);
    return out;
}

} // namespace mirvel
