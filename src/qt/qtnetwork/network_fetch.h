#pragma once

#include "net/fetch.h"

#include <string>

namespace mirvel {

// One HTTP request through QtNetwork, synchronous on the calling thread,
// which may be any thread of a program that has a QCoreApplication. TLS is
// loaded only for an https address. Never throws.
FetchResult fetchPage(const FetchRequest& request, const FetchLimits& limits = {},
                      const FetchScope& scope = {});
// The text of fetchPage alone.
std::string fetchUrl(std::string url, const FetchLimits& limits = {});

// fetchPage as the FetchFunction the refresh and the update check take.
inline FetchResult fetchFromNetwork(const FetchRequest& request, const FetchLimits& limits,
                                    const FetchScope& scope) {
    return fetchPage(request, limits, scope);
}

} // namespace mirvel
