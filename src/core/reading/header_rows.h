#pragma once

#include "reading/table_grid.h"

#include <string>
#include <vector>

namespace mirvel {

// A row worded like a header: most of its texts name columns, none is a
// number or a date.
bool wordedAsHeader(const GridRow& row);

// Header rows merged into one name per column: "Ver-" over "tretung" is
// "Vertretung", "Klasse" over "Jgst." is "Klasse Jgst.".
std::vector<std::string> mergedNames(const std::vector<const GridRow*>& headers);

} // namespace mirvel
