#pragma once

#include "theme/style.h"

#include <QColor>

namespace mirvel {

// A colour integer as a colour to paint with; the system colours take their
// shade from the desktop palette.
QColor toQColor(Color color);

} // namespace mirvel
