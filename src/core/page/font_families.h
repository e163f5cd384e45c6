#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The installed families to try, in order, for a style sheet's font-family
// list: each family as written, followed by the free look-alikes that a
// desktop without it has (Liberation Sans, with Arial's measures, for the
// Windows sans-serif families: a plan laid out for Verdana at 434 pixels
// still fits, where the wider DejaVu Sans would overflow), the generic
// families by concrete ones, and a sans-serif family last, so that a page
// never falls to whatever the font system picks.
std::vector<std::string> fontFamilyCandidates(std::string_view cssFamilies);

} // namespace mirvel
