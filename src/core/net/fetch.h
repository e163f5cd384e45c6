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

// Why a fetch gave no whole answer.
enum class FetchFailure {
    None,
    NoConnection, // refused, no such host, no route
    TimedOut,     // no connection in time, no data for the stall time, or the time up
    Tls,
    Redirects,  // a loop, or too many
    HttpStatus, // an answer other than 200 or 302
    CutOff,     // the connection ended inside the body
    Empty,      // a 200 or 302 without a body
    TooLarge,   // a body over the limit
    BadAnswer,  // no HTTP answer
};

struct FetchResult {
    // What the fetch gives as text: the body of a 200 or 302 answer byte for
    // byte; "Status:" and the code for any other answer; the empty text when
    // no answer came (no connection, no such host, a malformed reply, too
    // many redirections, a body over the limit). A body cut off or still
    // arriving when the time is up keeps what arrived.
    std::string text;
    FetchFailure failure = FetchFailure::None;
    // The HTTP status of the final answer; 0 when none came.
    long status = 0;
    // The transport's word on a failure: German for the usual connection
    // faults, else the transport's own message.
    std::string detail;

    bool ok() const { return failure == FetchFailure::None; }
};

// One HTTP GET, synchronous on the calling thread. Never throws.
FetchResult fetchPage(std::string url, const FetchLimits& limits = {});
// The text of fetchPage alone.
std::string fetchUrl(std::string url, const FetchLimits& limits = {});

// What the refresh and the update check fetch with: fetchPage, or in tests a
// stand-in that answers without a server.
using FetchFunction = std::function<FetchResult(const std::string& url, const FetchLimits& limits)>;

} // namespace mirvel
