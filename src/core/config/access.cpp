/*
 * Translates between the stored source word and SourceKind through one table, and checks the
 * server value by the kind that word names. A word that names no kind compares unequal to Page, so
 * its server is handled as a single service address, like every kind but Page.
 */
#include "config/access.h"

#include "net/service_address.h"
#include "text/encoding.h"

#include <array>

namespace mirvel {

namespace {

constexpr std::array<std::pair<SourceKind, std::string_view>, 4> kSourceKeys = {{
    {SourceKind::Service, "service"},
    {SourceKind::Page, "page"},
    {SourceKind::WebUntis, "webuntis"},
    {SourceKind::Indiware, "indiware"},
}};

} // namespace

// Only blanks are trimmed, then case is dropped: " WebUntis " gives WebUntis. A value of nothing
// but blanks counts as empty.
std::optional<SourceKind> sourceKindOf(std::string_view stored) {
    while (!stored.empty() && stored.front() == ' ')
        stored.remove_prefix(1);
    while (!stored.empty() && stored.back() == ' ')
        stored.remove_suffix(1);
    if (stored.empty())
        return SourceKind::Service;
    const std::string word = asciiLower(stored);
    for (const auto& [kind, key] : kSourceKeys)
        if (word == key)
            return kind;
    return std::nullopt;
}

std::string_view sourceKeyOf(SourceKind kind) {
    for (const auto& [k, key] : kSourceKeys)
        if (k == kind)
            return key;
    return "service";
}

std::optional<std::string> serverToStore(const AccessSettings& access) {
    if (sourceKindOf(access.source) != SourceKind::Page)
        return serviceAddress(access.server);
    const auto addresses = pageAddresses(access.server);
    if (!addresses)
        return std::nullopt;
    std::string joined;
    for (const std::string& address : *addresses)
        joined += (joined.empty() ? "" : " ") + address;
    return joined;
}

// Does not check the server again for Page, so ask only after serverToStore gave nothing.
std::string serverError(const AccessSettings& access) {
    if (sourceKindOf(access.source) != SourceKind::Page)
        return serviceAddressError(access.server);
    return "\"" + access.server +
           "\" sind keine Adressen von Planseiten. Möglich sind eine oder mehrere Adressen, "
           "durch Leerzeichen getrennt, jede die erste Seite eines Plans "
           "(https://schule.de/vertretung/subst_001.htm)";
}

} // namespace mirvel
