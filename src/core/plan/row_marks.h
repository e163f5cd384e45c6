#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The page as the view gets it: the rows whose tags end at the given
// places (PlanRow::tagEnd) get a background of their own, from a style at
// the start of the page's body that goes ahead of the page's own colours,
// inline ones included. The page's bytes are kept otherwise; a page not in
// UTF-8 comes back in UTF-8, as its rows were read (the places are in that
// text).
std::string markRowsForView(std::string_view page, std::vector<std::size_t> tagEnds);

} // namespace mirvel
