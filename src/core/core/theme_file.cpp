/*
 * Maps an index from 0 to 4 to its Theme; any other number, negative ones included, gives no
 * theme.
 */
#include "core/theme_file.h"

namespace mirvel {

std::optional<Theme> themeOfIndex(std::int32_t index) {
    switch (index) {
    case 0:
        return Theme::nptStandard;
    case 1:
        return Theme::nptXPBlue;
    case 2:
        return Theme::nptXPOlive;
    case 3:
        return Theme::nptXPSilver;
    case 4:
        return Theme::nptCustom;
    default:
        return std::nullopt;
    }
}

} // namespace mirvel
