#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirvel {

// What laying a page out costs, told from its bytes without parsing it: the
// layout engine makes an element of every start tag, of every word and of
// the space after it, and each element takes about a kilobyte and a half.
// One for each start tag and two for each word.
std::size_t pageWeight(std::string_view html);

// The spans of table cells bounded as browsers bound them (colspan to
// 1000, rowspan to 65534, here both to 1000): the layout engine makes a
// grid cell for every column a cell spans, so colspan=4444444444 would ask
// for all the memory. Only attribute values inside tags change.
void boundTableSpans(std::string& html);
inline constexpr unsigned kMaxTableSpan = 1000;

// The heaviest page the light view lays out: a plan of 40,000 rows (4 MB)
// weighs about 1.1 million and takes about 1.4 GB while it is shown. A
// heavier page is not laid out, so a hostile or broken page cannot take all
// the memory.
inline constexpr std::size_t kMaxPageWeight = 1'500'000;

} // namespace mirvel
