#pragma once

#include <QIcon>

namespace mirvel {

// The program's icon, drawn from its SVG at the sizes trays ask for.
QIcon programIcon();

} // namespace mirvel
