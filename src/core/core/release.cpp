/*
 * Tells whether a text parses as a number above kOwnRelease.
 */
#include "core/release.h"

#include "core/int_text.h"

namespace mirvel {

bool namesNewerRelease(std::string_view body) {
    const auto release = parseIntText(body);
    return release && *release > kOwnRelease;
}

} // namespace mirvel
