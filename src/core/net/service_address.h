#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The plan service's address as a user types it in the options: a host
// name or address, with a port, with "http://" or "https://" before it, and
// a path under which the service lives. The answer is the service's base,
// "scheme://host[:port][/path]" without a trailing slash; the empty text for
// an empty entry (the deployment's own service); nothing for anything else.
std::optional<std::string> serviceAddress(std::string_view typed);

// The URL with "http://" put before it unless it already names "http://" or
// "https://" anywhere, in any case.
std::string withHttpPrefix(std::string_view url);

// The addresses of a school's plan pages as typed, parted by blanks or line
// breaks: each the first page of a chain ("schule.de/plan/subst_001.htm",
// with "http://" or "https://" before it, a query allowed), given back as
// "scheme://host[:port]/path". Nothing when one of them is no address.
std::optional<std::vector<std::string>> pageAddresses(std::string_view typed);

// What the options say when an address is not one.
std::string serviceAddressError(std::string_view typed);

} // namespace mirvel
