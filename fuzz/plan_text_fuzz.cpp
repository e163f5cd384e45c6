// The plan document and the CR LF joining on any page, against the plain
// reading of their rules.

#include "check.h"
#include "service/plan_text.h"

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

// The document by the plain reading of the rules: the text from the first
// begin marker up to the first end marker, when that comes after it.
std::string referenceDocument(std::string_view page) {
    const std::size_t begin = page.find(kBeginMarker);
    const std::size_t end = page.find(kEndMarker);
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin)
        return std::string(kEmptyPlanPage);
    return "<html><body>" + std::string(page.substr(begin, end - begin)) + "</body></html>";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    std::string document(page);
    toPlanDocument(document);
    MIRVEL_FUZZ_CHECK(document == referenceDocument(page));
    std::string joined = "left from the last run";
    joinLinesCrLf(page, joined);
    MIRVEL_FUZZ_CHECK(joined == referenceCrLf(page));
    return 0;
}
