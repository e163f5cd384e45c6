#pragma once

#include <QIcon>

namespace mirvel {

// The program's icon (the art of resources/mirvel.svg), painted at the
// sizes trays ask for.
QIcon programIcon();

} // namespace mirvel
