#pragma once

#include "config/access.h"

#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The plan service's access values, as the request carries them.
struct AccessValues {
    std::string school;
    std::string user;
    std::string password;
    std::string schoolClass;
    // The plan service the user set (serviceAddress); empty for the
    // deployment's own.
    std::string server = {};
};

// The stored values with each empty one replaced by the service's own
// (school 401046, user s, the deployment's default password, class 6imi);
// a server that is no address counts as none.
AccessValues serviceAccess(const AccessSettings& stored);
// Where the plan is asked for: the server the user set, else the
// deployment's service.
std::string planServiceOf(const AccessValues& access);

// Bytes outside RFC 3986's unreserved set become %XX, so that a password
// holding "&", "#", "%" or a blank reaches the service as typed.
std::string percentEncode(std::string_view value);

// "<service>/cgi-bin/supp.pl?id=..&user=..&pwd=..&find=..". The service is
// scheme and host (and port) without a trailing slash.
std::string planRequest(std::string_view service, const AccessValues& access);

// The same request with every character of the password shown as "*".
std::string maskedPlanRequest(std::string_view service, const AccessValues& access);

// Whose plan a request brings: the school, user and class, as the request
// names them, without the password, and the service the user set, if any.
// The deployment's own service is the same for every plan; an outage may
// move it for a while.
std::string planOwner(const AccessValues& access);

// What a refresh shows in boxes for a look behind the scenes: "-debug" as
// the first argument shows the request (password masked), "full" as the
// second the page and the plan document.
struct RefreshDiagnostics {
    bool request = false;
    bool pages = false;
};
RefreshDiagnostics diagnosticsOf(const std::vector<std::string>& arguments);

} // namespace mirvel
