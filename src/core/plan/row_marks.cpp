/*
 * Copies the page as UTF-8 in one forward pass, inserting an attribute at each given place and one
 * style block that colours the rows carrying it. Without places the text is returned with no
 * style.
 */
#include "plan/row_marks.h"

#include "text/encoding.h"

#include <algorithm>

namespace mirvel {

namespace {

// Just after the page's "<body ...>", else its start.
std::size_t bodyStart(const std::string& text) {
    // Lower case lets "<BODY" match too. Positions found here are used in the original text, so
    // both must have the same length.
    const std::string lower = asciiLower(text.substr(0, std::min<std::size_t>(text.size(), 65536)));
    const std::size_t body = lower.find("<body");
    if (body == std::string::npos)
        return 0;
    const std::size_t close = lower.find('>', body);
    return close == std::string::npos ? 0 : close + 1;
}

} // namespace

std::string markRowsForView(std::string_view page, std::vector<std::size_t> tagEnds) {
    std::string text = asUtf8(page);
    if (tagEnds.empty())
        return text;
    constexpr std::string_view kMark = " data-mirvel-new";
    constexpr std::string_view kStyle =
        "<style>tr[data-mirvel-new] > td, tr[data-mirvel-new] > th, tr[data-mirvel-new] "
        "{ background: #fff3a6 !important; color: #000 !important; }</style>";
    // The pass only moves forward, so places must ascend; a duplicate would insert the attribute
    // twice.
    std::sort(tagEnds.begin(), tagEnds.end());
    tagEnds.erase(std::unique(tagEnds.begin(), tagEnds.end()), tagEnds.end());
    const std::size_t styleAt = bodyStart(text);
    std::string out;
    out.reserve(text.size() + kStyle.size() + tagEnds.size() * kMark.size());
    std::size_t from = 0;
    bool styled = false;
    auto styleUpTo = [&](std::size_t at) {
        if (!styled && styleAt <= at) {
            out.append(text, from, styleAt - from);
            out += kStyle;
            from = styleAt;
            styled = true;
        }
    };
    for (std::size_t at : tagEnds) {
        if (at > text.size())
            break;
        // Must run before the copy: once `from` has passed styleAt, the subtraction in styleUpTo
        // would wrap around.
        styleUpTo(at);
        out.append(text, from, at - from);
        out += kMark;
        from = at;
    }
    // Adds the style if no mark reached its place.
    styleUpTo(text.size());
    out.append(text, from, std::string::npos);
    return out;
}

} // namespace mirvel
