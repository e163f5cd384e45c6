#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// An HTTP proxy as the environment names it.
struct ProxySetting {
    std::string host;
    int port = 1080;
    std::string user = {};
    std::string password = {};
};

// The proxy a fetch of `scheme://host` goes through, read from the
// environment as curl and most Unix programs read it: https_proxy or
// HTTPS_PROXY for https, http_proxy (lower case only: a CGI server sets
// HTTP_PROXY from a request's header) for http, else all_proxy or ALL_PROXY;
// none where no_proxy or NO_PROXY names the host, a domain above it, or "*".
// A proxy written as "http://user:password@host:port" or "host:port"; one
// of another kind (socks) or not readable is not used. `environment` gives
// a variable's value, empty when unset.
std::optional<ProxySetting> proxyFor(std::string_view scheme, std::string_view host,
                                     const std::function<std::string(const char*)>& environment);

} // namespace mirvel
