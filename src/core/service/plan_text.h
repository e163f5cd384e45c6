#pragma once

#include <string>
#include <string_view>

namespace mirvel {

inline constexpr std::string_view kBeginMarker = "<!-- Supplierungen Begin -->";
inline constexpr std::string_view kEndMarker = "<!-- Supplierungen Ende -->";
inline constexpr std::string_view kEmptyPlanPage =
    "<html><body><p><span style=\"font-family: Arial, Helvetica, sans-serif; font-weight: "
    "bold;\">Keine Supplierungen gefunden...</span></p></body></html>";

// Turns the plan page into the plan document: its section, from the first
// begin marker (included) up to the first end marker (excluded), wrapped as
// a page of its own; or the empty-plan page when it has none, which includes
// an end marker before any begin marker.
void toPlanDocument(std::string& page);

// What an answer of the plan service holds between its markers: a plan,
// nothing (the service says there is nothing to show), a plan cut short (a
// begin marker without an end marker after it), or no plan at all (an
// error page, a body in an encoding asked for by nobody).
enum class PlanSection { Whole, Empty, Unfinished, Missing };
PlanSection planSectionOf(std::string_view page);

// The page before its plan section: where the page declares its code page.
// A declaration inside the section is part of the plan, not of the page.
std::string_view pageHead(std::string_view page);

// Every line of the text, however it ended (CR LF, CR or LF), ended by CR LF,
// the last one too. Written into `out`, whose memory is reused.
void joinLinesCrLf(std::string_view text, std::string& out);

} // namespace mirvel
