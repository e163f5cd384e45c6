#include "net/release.h"

#include "text/int_text.h"

namespace mirvel {

bool namesNewerRelease(std::string_view body) {
    const auto release = parseIntText(body);
    return release && *release > kOwnRelease;
}

} // namespace mirvel
