#include "plan_text.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace mirvel {

namespace {

// The markers start with "<", the commonest byte of HTML: a plain find stops
// at every tag, the skip table does not.
std::size_t findMarker(std::string_view page, std::string_view marker) {
    auto it = std::search(page.begin(), page.end(),
                          std::boyer_moore_horspool_searcher(marker.begin(), marker.end()));
    return it == page.end() ? std::string_view::npos : std::size_t(it - page.begin());
}

} // namespace

std::string_view cutSection(std::string_view page) {
    std::size_t b = findMarker(page, kBeginMarker);
    std::size_t e = findMarker(page, kEndMarker);
    if (b == std::string_view::npos || e == std::string_view::npos || e < b)
        return {};
    return page.substr(b, e - b);
}

void toPlanDocument(std::string& page) {
    const std::string_view section = cutSection(page);
    if (section.empty()) {
        page.assign(kEmptyPlanPage);
        return;
    }
    // In place: a refresh of a large page copies it once and allocates
    // nothing new.
    constexpr std::string_view head = "<html><body>";
    constexpr std::string_view tail = "</body></html>";
    const std::size_t begin = std::size_t(section.data() - page.data());
    const std::size_t length = section.size();
    page.resize(begin + length);
    page.replace(0, begin, head);
    page.append(tail);
}

void joinLinesCrLf(std::string_view text, std::string& out) {
    out.clear();
    if (text.empty())
        return;
    out.reserve(text.size() + text.size() / 16 + 2);
    const char* p = text.data();
    const char* const end = p + text.size();
    // memchr runs far ahead of a byte loop; the next CR and LF are kept
    // between lines so that each is searched for once.
    auto next = [end](const char* from, char c) {
        auto* hit = static_cast<const char*>(std::memchr(from, c, std::size_t(end - from)));
        return hit ? hit : end;
    };
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        if (cr < p)
            cr = next(p, '\r');
        if (lf < p)
            lf = next(p, '\n');
        const char* brk = std::min(cr, lf);
        out.append(p, std::size_t(brk - p)).append("\r\n", 2);
        if (brk == end)
            break;
        p = brk + 1;
        if (brk == cr && p < end && *p == '\n')
            ++p;
    }
}

} // namespace mirvel
