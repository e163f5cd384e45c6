#include "plan_text.h"

namespace mirvel {

std::string_view cutSection(std::string_view page) {
    std::size_t b = page.find(kBeginMarker);
    std::size_t e = page.find(kEndMarker);
    if (b == std::string_view::npos || e == std::string_view::npos || e < b)
        return {};
    return page.substr(b, e - b);
}

std::string planDocument(std::string_view section) {
    if (section.empty())
        return std::string(kEmptyPlanPage);
    constexpr std::string_view head = "<html><body>";
    constexpr std::string_view tail = "</body></html>";
    std::string doc;
    doc.reserve(head.size() + section.size() + tail.size());
    doc.append(head).append(section).append(tail);
    return doc;
}

std::string joinLinesCrLf(std::string_view text) {
    std::string out;
    if (text.empty())
        return out;
    out.reserve(text.size() + text.size() / 32 + 2);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            out.append(text.substr(pos)).append("\r\n");
            break;
        }
        out.append(text.substr(pos, end - pos)).append("\r\n");
        pos = end + 1;
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return out;
}

} // namespace mirvel
