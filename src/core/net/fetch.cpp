#include "net/fetch.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace mirvel {

bool isLocalAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        const std::uint32_t a = ntohl(in->sin_addr.s_addr);
        const auto in4 = [a](std::uint32_t net, int bits) {
            return (a >> (32 - bits)) == (net >> (32 - bits));
        };
        return in4(0x00000000, 8) || in4(0x7F000000, 8) || in4(0x0A000000, 8) ||
               in4(0xAC100000, 12) || in4(0xC0A80000, 16) || in4(0xA9FE0000, 16) ||
               in4(0x64400000, 10);
    }
    if (address->sa_family != AF_INET6)
        return false;
    const auto* in = reinterpret_cast<const sockaddr_in6*>(address);
    const unsigned char* b = in->sin6_addr.s6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&in->sin6_addr) || IN6_IS_ADDR_V4COMPAT(&in->sin6_addr)) {
        sockaddr_in v4{};
        v4.sin_family = AF_INET;
        std::memcpy(&v4.sin_addr, b + 12, 4);
        return isLocalAddress(reinterpret_cast<const sockaddr*>(&v4));
    }
    return IN6_IS_ADDR_UNSPECIFIED(&in->sin6_addr) || IN6_IS_ADDR_LOOPBACK(&in->sin6_addr) ||
           IN6_IS_ADDR_LINKLOCAL(&in->sin6_addr) || IN6_IS_ADDR_SITELOCAL(&in->sin6_addr) ||
           (b[0] & 0xFE) == 0xFC;
}

} // namespace mirvel
