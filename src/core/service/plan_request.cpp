/*
 * Builds the request for a plan from the stored settings. serviceAccess fills the gaps,
 * planServiceOf picks the service, and one shared builder makes the address for three uses:
 * asking, showing and telling whose plan it is. These differ in what stands for the password, and
 * the last also in its service.
 */
#include "service/plan_request.h"

#include "config/deployment.h"
#include "config/keys.h"
#include "net/service_address.h"

namespace mirvel {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// `pwd` goes in as it is, so the caller encodes or masks it first.
std::string request(std::string_view service, const AccessValues& a, std::string_view pwd) {
    std::string url(service);
    url += "/cgi-bin/supp.pl?id=" + percentEncode(a.school);
    url += "&user=" + percentEncode(a.user);
    url += "&pwd=";
    url += pwd;
    url += "&find=" + percentEncode(a.schoolClass);
    return url;
}

std::string orFallback(const std::string& value, Key key) {
    return value.empty() ? std::string(spec(key).emptyFallback) : value;
}

} // namespace

AccessValues serviceAccess(const AccessSettings& stored) {
    return {orFallback(stored.school, Key::School), orFallback(stored.user, Key::User),
            stored.password.empty() ? deploymentSetting(Deployment::DefaultPassword)
                                    : stored.password,
            orFallback(stored.schoolClass, Key::Class), serviceAddress(stored.server).value_or("")};
}

std::string planServiceOf(const AccessValues& access) {
    return access.server.empty() ? deploymentSetting(Deployment::PlanService) : access.server;
}

std::string percentEncode(std::string_view value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        // Unsigned, or a byte from 0x80 on could give a negative index into `hex`. "&" is 0x26 and
        // becomes "%26".
        auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string planRequest(std::string_view service, const AccessValues& access) {
    return request(service, access, percentEncode(access.password));
}

// Takes access.server, not planServiceOf, so it begins with "/cgi-bin" when the user set no
// server.
std::string planOwner(const AccessValues& access) {
    AccessValues owner = access;
    owner.password.clear();
    return planRequest(access.server, owner);
}

std::string maskedPlanRequest(std::string_view service, const AccessValues& access) {
    // The stars skip percentEncode, which would turn each into "%2A".
    return request(service, access, std::string(access.password.size(), '*'));
}

// Each argument counts only in its own place; "full" does not depend on the first.
RefreshDiagnostics diagnosticsOf(const std::vector<std::string>& arguments) {
    return {arguments.size() >= 1 && arguments[0] == "-debug",
            arguments.size() >= 2 && arguments[1] == "full"};
}

} // namespace mirvel
