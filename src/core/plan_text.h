#pragma once

#include <string>
#include <string_view>

namespace mirvel {

inline constexpr std::string_view kBeginMarker = "<!-- Supplierungen Begin -->";
inline constexpr std::string_view kEndMarker = "<!-- Supplierungen Ende -->";
inline constexpr std::string_view kEmptyPlanPage =
    "<html><body><p><span style=\"font-family: Arial, Helvetica, sans-serif; font-weight: "
    "bold;\">Keine Supplierungen gefunden...</span></p></body></html>";

// From the first begin marker (included) up to the first end marker
// (excluded); empty unless both occur in that order. A page with an end
// marker and no begin marker has no section either.
std::string_view cutSection(std::string_view page);

// The section wrapped as a page of its own, or the empty-plan page.
std::string planDocument(std::string_view section);

// Every line, however it ended (CR LF, CR or LF), ended by CR LF; the last
// line too.
std::string joinLinesCrLf(std::string_view text);

} // namespace mirvel
