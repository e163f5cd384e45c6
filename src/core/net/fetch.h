#pragma once

#include <functional>
#include <string>

namespace mirvel {

// The waits of the classic Windows HTTP layer, a bound on the whole fetch
// and on the body: a dead, slow or endless server must not freeze the window
// or fill the memory.
struct FetchLimits {
    long connectSeconds = 60;
    long stallSeconds = 30; // abort when no byte arrived for this long
    long totalSeconds = 60; // abort the whole fetch after this long
    std::size_t bodyBytes = 64u << 20;
};

// The version file is small and never worth a long wait.
inline constexpr FetchLimits kVersionFileLimits{60, 30, 15, 64u << 20};

// One HTTP GET, synchronous on the calling thread. The body of a 200 or 302
// answer byte for byte; "Status:" and the code for any other answer; the
// empty text when no answer came (no connection, no such host, a malformed
// reply, too many redirections, a body over the limit, the time up). A body
// cut off keeps what arrived. Never throws.
std::string fetchUrl(std::string url, const FetchLimits& limits = {});

// What the refresh and the update check fetch with: fetchUrl, or in tests a
// stand-in that answers without a server.
using FetchFunction = std::function<std::string(const std::string& url, const FetchLimits& limits)>;

} // namespace mirvel
