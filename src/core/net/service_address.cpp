#include "net/service_address.h"

#include "text/encoding.h"

#include <algorithm>
#include <cctype>

namespace mirvel {

namespace {

bool hostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

bool pathCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("-._~/%").find(c) != std::string_view::npos;
}

bool startsWithNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char wanted, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == wanted;
           });
}

// "host", "host:port", "[v6]" or "[v6]:port".
bool validAuthority(std::string_view authority) {
    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close == 1)
            return false;
        const std::string_view inside = authority.substr(1, close - 1);
        if (!std::all_of(inside.begin(), inside.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
            }))
            return false;
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return false;
        host = {};
        port = rest.empty() ? rest : rest.substr(1);
        if (!rest.empty() && port.empty())
            return false;
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (port.empty())
            return false;
    }
    if (authority.front() != '[') {
        if (host.empty() || host.front() == '.' || host.front() == '-' ||
            !std::all_of(host.begin(), host.end(), hostCharacter))
            return false;
    }
    if (port.empty())
        return true;
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return false;
    const int number = std::stoi(std::string(port));
    return number >= 1 && number <= 65535;
}

} // namespace

std::optional<std::string> serviceAddress(std::string_view typed) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!typed.empty() && space(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && space(typed.back()))
        typed.remove_suffix(1);
    if (typed.empty())
        return std::string();
    std::string scheme = "http://";
    if (startsWithNoCase(typed, "https://")) {
        scheme = "https://";
        typed.remove_prefix(8);
    } else if (startsWithNoCase(typed, "http://")) {
        typed.remove_prefix(7);
    }
    const std::size_t slash = typed.find('/');
    const std::string_view authority = typed.substr(0, slash);
    std::string_view path =
        slash == std::string_view::npos ? std::string_view() : typed.substr(slash);
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    if (authority.empty() || !validAuthority(authority) ||
        !std::all_of(path.begin(), path.end(), pathCharacter))
        return std::nullopt;
    std::string base = scheme;
    for (char c : authority)
        base += char(std::tolower(static_cast<unsigned char>(c)));
    base += path;
    return base;
}

std::optional<std::vector<std::string>> pageAddresses(std::string_view typed) {
    std::vector<std::string> addresses;
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 0; i < typed.size();) {
        while (i < typed.size() && space(typed[i]))
            ++i;
        std::size_t end = i;
        while (end < typed.size() && !space(typed[end]))
            ++end;
        std::string_view token = typed.substr(i, end - i);
        i = end;
        if (token.empty())
            continue;
        std::string scheme = "http://";
        if (startsWithNoCase(token, "https://")) {
            scheme = "https://";
            token.remove_prefix(8);
        } else if (startsWithNoCase(token, "http://")) {
            token.remove_prefix(7);
        }
        const std::size_t slash = token.find('/');
        const std::string_view authority = token.substr(0, slash);
        const std::string_view path =
            slash == std::string_view::npos ? std::string_view("/") : token.substr(slash);
        // A page may be asked for with a query ("?day=1"), never with a part
        // of itself ("#") or a login in the address.
        const auto pageCharacter = [](char c) {
            return pathCharacter(c) || c == '?' || c == '=' || c == '&' || c == '+' || c == ',';
        };
        if (authority.empty() || !validAuthority(authority) ||
            !std::all_of(path.begin(), path.end(), pageCharacter))
            return std::nullopt;
        std::string address = scheme;
        for (char c : authority)
            address += char(std::tolower(static_cast<unsigned char>(c)));
        address += path;
        addresses.push_back(std::move(address));
    }
    return addresses;
}

std::string serviceAddressError(std::string_view typed) {
    return "\"" + std::string(typed) +
           "\" ist keine Serveradresse. Möglich sind ein Name oder eine IP-Adresse, auch mit "
           "Port (plan.schule.at, plan.schule.at:8080) und mit http:// oder https:// davor";
}

std::string withHttpPrefix(std::string_view url) {
    std::string lower = asciiLower(url);
    if (lower.find("http://") != std::string::npos || lower.find("https://") != std::string::npos)
        return std::string(url);
    return "http://" + std::string(url);
}

} // namespace mirvel
