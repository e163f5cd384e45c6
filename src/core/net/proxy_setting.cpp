#include "net/proxy_setting.h"

#include "text/encoding.h"

namespace mirvel {

namespace {

std::string firstSet(const std::function<std::string(const char*)>& environment,
                     std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (std::string value = environment(name); !value.empty())
            return value;
    return {};
}

// "a.example, .b.example:8080, *": whether the host is one of them or lies
// below one of them.
bool bypassed(std::string_view host, std::string_view list) {
    const std::string lowerHost = asciiLower(host);
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view entry = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t'))
            entry.remove_prefix(1);
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t'))
            entry.remove_suffix(1);
        if (entry == "*")
            return true;
        if (entry.starts_with('.'))
            entry.remove_prefix(1);
        // A port after a name (not inside an IPv6 address) does not count.
        if (const std::size_t colon = entry.rfind(':');
            colon != std::string_view::npos && entry.find(':') == colon)
            entry = entry.substr(0, colon);
        if (entry.empty())
            continue;
        const std::string domain = asciiLower(entry);
        if (lowerHost == domain ||
            (lowerHost.size() > domain.size() && lowerHost.ends_with(domain) &&
             lowerHost[lowerHost.size() - domain.size() - 1] == '.'))
            return true;
    }
    return false;
}

std::optional<ProxySetting> parsed(std::string_view text) {
    if (const std::size_t scheme = text.find("://"); scheme != std::string_view::npos) {
        if (asciiLower(text.substr(0, scheme)) != "http")
            return std::nullopt;
        text.remove_prefix(scheme + 3);
    }
    text = text.substr(0, text.find('/'));
    ProxySetting proxy;
    if (const std::size_t at = text.rfind('@'); at != std::string_view::npos) {
        const std::string_view login = text.substr(0, at);
        const std::size_t colon = login.find(':');
        proxy.user = std::string(login.substr(0, colon));
        if (colon != std::string_view::npos)
            proxy.password = std::string(login.substr(colon + 1));
        text.remove_prefix(at + 1);
    }
    if (const std::size_t colon = text.rfind(':');
        colon != std::string_view::npos && text.find(']', colon) == std::string_view::npos) {
        const std::string_view digits = text.substr(colon + 1);
        int port = 0;
        for (char c : digits) {
            if (c < '0' || c > '9' || port > 65535)
                return std::nullopt;
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535)
            return std::nullopt;
        proxy.port = port;
        text = text.substr(0, colon);
    }
    if (text.starts_with('[') && text.ends_with(']'))
        text = text.substr(1, text.size() - 2);
    if (text.empty())
        return std::nullopt;
    proxy.host = std::string(text);
    return proxy;
}

} // namespace

std::optional<ProxySetting> proxyFor(std::string_view scheme, std::string_view host,
                                     const std::function<std::string(const char*)>& environment) {
    if (bypassed(host, firstSet(environment, {"no_proxy", "NO_PROXY"})))
        return std::nullopt;
    std::string proxy = asciiLower(scheme) == "https"
                            ? firstSet(environment, {"https_proxy", "HTTPS_PROXY"})
                            : firstSet(environment, {"http_proxy"});
    if (proxy.empty())
        proxy = firstSet(environment, {"all_proxy", "ALL_PROXY"});
    if (proxy.empty())
        return std::nullopt;
    return parsed(proxy);
}

} // namespace mirvel
