// The section cut, the plan document and the CR LF joining on any page.

#include "check.h"
#include "core/plan_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace mirvel;

// Byte by byte: every line, however it ended, ended by CR LF.
std::string referenceCrLf(std::string_view text) {
    std::string out;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += line + "\r\n";
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open)
        out += line + "\r\n";
    return out;
}

void checkCut(std::string_view page) {
    const std::string_view section = cutSection(page);
    const std::size_t begin = page.find(kBeginMarker);
    const std::size_t end = page.find(kEndMarker);
    const bool both = begin != std::string_view::npos && end != std::string_view::npos;
    if (!both || end < begin) {
        MIRVEL_FUZZ_CHECK(section.empty());
        return;
    }
    MIRVEL_FUZZ_CHECK(section.data() == page.data() + begin);
    MIRVEL_FUZZ_CHECK(section.size() == end - begin);

    std::string document(page);
    toPlanDocument(document);
    MIRVEL_FUZZ_CHECK(document == "<html><body>" + std::string(section) + "</body></html>");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    checkCut(page);
    if (cutSection(page).empty()) {
        std::string document(page);
        toPlanDocument(document);
        MIRVEL_FUZZ_CHECK(document == kEmptyPlanPage);
    }
    std::string joined = "left from the last run";
    joinLinesCrLf(page, joined);
    MIRVEL_FUZZ_CHECK(joined == referenceCrLf(page));
    return 0;
}
