#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct sockaddr;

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
    Redirects,       // a loop, or too many
    RedirectRefused, // to an address of another kind (file:, ftp:)
    HttpStatus,      // an answer other than 200 or 302
    CutOff,          // the connection ended inside the body
    Empty,           // a 200 or 302 without a body
    TooLarge,        // a body over the limit
    BadAnswer,       // no HTTP answer
    Cancelled,       // called off by the caller
    Refused,         // the address is one the fetch may not reach
};

// What a fetch may reach, and who can call it off.
struct FetchScope {
    // Set from any thread, it ends the fetch within about a second.
    const std::atomic<bool>* cancelled = nullptr;
    // No connection to this machine or the local network (loopback,
    // private and link-local ranges), however the address was reached:
    // directly, by a name or by a redirection.
    bool publicOnly = false;
};

// Whether the address lies on this machine or in a local network: the
// loopback, private, shared and link-local ranges of IPv4 and IPv6, the
// unspecified address, and IPv4 addresses written as IPv6.
bool isLocalAddress(const sockaddr* address);

// What is asked for: a GET of the URL, or a POST where a body is given.
struct FetchRequest {
    FetchRequest(std::string url) : url(std::move(url)) {}
    FetchRequest(const char* url) : url(url) {}

    std::string url;
    // HTTP Basic authentication, sent to the URL's own host alone, never
    // along a redirection to another; none without a user.
    std::string user = {};
    std::string password = {};
    // A POST of this body, of this type, where the body is not empty.
    std::string body = {};
    std::string contentType = {};
    // The Cookie header: "name=value; name=value".
    std::string cookie = {};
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
    // The final answer's Content-Type, as it came.
    std::string contentType = {};
    // The answer came from this machine or the local network.
    bool localPeer = false;
    // The cookies the final answer set, each "name=value".
    std::vector<std::string> cookies = {};

    bool ok() const { return failure == FetchFailure::None; }
};

// What the refresh and the update check fetch with: the network's fetch
// (qtnetwork/network_fetch.h), or in tests a stand-in that answers without a
// server.
using FetchFunction = std::function<FetchResult(
    const FetchRequest& request, const FetchLimits& limits, const FetchScope& scope)>;

} // namespace mirvel
