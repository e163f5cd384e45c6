#pragma once

#include <string>

namespace mirvel {

// The waits of the classic Windows HTTP layer: a dead server must not freeze
// the window for ever.
struct FetchLimits {
    long connectSeconds = 60;
    long stallSeconds = 30; // abort when no byte arrived for this long
};

// One HTTP GET, synchronous on the calling thread. The body of a 200 or 302
// answer byte for byte; "Status:" and the code for any other answer; the
// empty text when no answer came (no connection, no such host, a malformed
// reply, too many redirections). Never throws.
std::string LadeUrl(std::string url, const FetchLimits& limits = {});

} // namespace mirvel
