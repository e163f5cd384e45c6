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

// Turns the plan page into the plan document: its section wrapped as a page
// of its own, or the empty-plan page when it has none.
void toPlanDocument(std::string& page);

// Every line of the text, however it ended (CR LF, CR or LF), ended by CR LF,
// the last one too. Written into `out`, whose memory is reused.
void joinLinesCrLf(std::string_view text, std::string& out);

} // namespace mirvel
