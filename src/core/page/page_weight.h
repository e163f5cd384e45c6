#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirvel {

// What laying a page out costs, told from its bytes without parsing it, in
// units of about half a kilobyte of the layout's memory. The layout engine
// makes an element of every start tag (about 1.6 KB) and of every word and
// the space after it (0.7 KB in running text, more in table cells): four
// for each start tag, three for each word. Measured at 434 pixels, a plan
// table costs 0.54 KB a unit, a table of one-word tables 0.53, line breaks
// or images 0.4, running text 0.23.
std::size_t pageWeight(std::string_view html);

// A table cell's colspan or rowspan as the layout takes it: the value read
// as browsers read a number (blanks, a sign, digits; anything else, 0 and
// less count 1) and bounded as they bound it (colspan to 1000, rowspan to
// 65534, here both to 1000). The layout engine makes a grid cell for every
// column a cell spans, so colspan=4444444444 would ask for all the memory.
// The value is the one the parser decoded, whatever the markup's form
// (entities, quotes, a slash before the name).
std::string boundedTableSpan(std::string_view value);
unsigned tableSpanOf(std::string_view value);
inline constexpr unsigned kMaxTableSpan = 1000;

// What a cell of a table's grid costs the layout (one for every column a
// cell spans, and for every place a shorter row leaves open up to the
// widest): about 128 bytes, a quarter of a unit of pageWeight.
inline constexpr std::size_t kGridCellsPerWeight = 4;

// The heaviest page the light view lays out: a plan of 40,000 rows (4 MB)
// weighs about 2.5 million and takes about 1.35 GB while it is shown; no
// page of this weight takes much over 1.5 GB. A heavier page is not laid
// out, so a hostile or broken page cannot take all the memory.
inline constexpr std::size_t kMaxPageWeight = 2'750'000;

} // namespace mirvel
