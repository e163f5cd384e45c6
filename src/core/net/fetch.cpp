#include "net/fetch.h"

#include "memory/memory_advice.h"
#include "net/service_address.h"
#include "text/encoding.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>

namespace mirvel {

namespace {

struct Transfer {
    CURL* curl;
    std::size_t limit;
    std::string body;
    bool tooBig = false;
    FetchScope scope = {};
    bool refused = false;
    // Of the answer that came last: each redirection begins anew.
    std::vector<std::string> cookies = {};
};

// "Set-Cookie: name=value; Path=/" gives "name=value".
size_t readHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/"))
        t->cookies.clear();
    constexpr std::string_view kSetCookie = "set-cookie:";
    if (line.size() > kSetCookie.size() && t->cookies.size() < 32 &&
        asciiLower(line.substr(0, kSetCookie.size())) == kSetCookie) {
        std::string_view cookie = line.substr(kSetCookie.size());
        cookie = cookie.substr(0, cookie.find_first_of(";\r\n"));
        while (!cookie.empty() && cookie.front() == ' ')
            cookie.remove_prefix(1);
        if (!cookie.empty() && cookie.size() < 4096)
            t->cookies.emplace_back(cookie);
    }
    return size * count;
}

curl_socket_t openSocket(void* user, curlsocktype purpose, curl_sockaddr* address) {
    auto* t = static_cast<Transfer*>(user);
    if (t->scope.publicOnly && purpose == CURLSOCKTYPE_IPCXN && isLocalAddress(&address->addr)) {
        t->refused = true;
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<const Transfer*>(user);
    return t->scope.cancelled && t->scope.cancelled->load() ? 1 : 0;
}

bool bodyWanted(long status) {
    return status == 200 || status == 302;
}

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    // Stop at once when the answer will be replaced by its status text:
    // a large error page is not worth reading.
    if (!bodyWanted(status))
        return 0;
    if (t->body.empty()) {
        // Growing a large body by doubling copies it several times over.
        curl_off_t announced = -1;
        curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > curl_off_t(t->limit)) {
            t->tooBig = true;
            return 0;
        }
        if (announced > 0) {
            t->body.reserve(std::size_t(announced));
            adviseHugePages(t->body.data(), t->body.capacity());
        }
    }
    if (t->body.size() + size * count > t->limit) {
        t->tooBig = true;
        return 0;
    }
    t->body.append(data, size * count);
    return size * count;
}

// The connection faults a student can do something about, in words; the
// rest in the transport's own.
std::string failureDetail(CURL* c, CURLcode rc) {
    long osError = 0;
    curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &osError);
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "Servername unbekannt";
    case CURLE_COULDNT_CONNECT:
        if (osError == ECONNREFUSED)
            return "Verbindung abgelehnt";
        if (osError == ENETUNREACH || osError == EHOSTUNREACH)
            return "Netz nicht erreichbar";
        return "keine Verbindung";
    default:
        return curl_easy_strerror(rc);
    }
}

FetchFailure failureOf(CURLcode rc, long status, const Transfer& t) {
    if (t.tooBig)
        return FetchFailure::TooLarge;
    if (t.refused)
        return FetchFailure::Refused;
    switch (rc) {
    case CURLE_OK:
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        return FetchFailure::Cancelled;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return FetchFailure::NoConnection;
    case CURLE_OPERATION_TIMEDOUT:
        return FetchFailure::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        return FetchFailure::Tls;
    case CURLE_TOO_MANY_REDIRECTS:
        return FetchFailure::Redirects;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // After a redirection: to an address that is not http or https.
        // Without one, the answer is no HTTP.
        if (status >= 300 && status < 400)
            return FetchFailure::RedirectRefused;
        break;
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        // A reset may overtake the answer's head as well as its body.
        return FetchFailure::CutOff;
    default:
        break;
    }
    if (status == 0)
        return FetchFailure::BadAnswer;
    if (!bodyWanted(status))
        return FetchFailure::HttpStatus;
    if (rc != CURLE_OK)
        return FetchFailure::CutOff;
    if (t.body.empty())
        return FetchFailure::Empty;
    return FetchFailure::None;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

} // namespace

std::string fetchUrl(std::string url, const FetchLimits& limits) {
    return fetchPage(std::move(url), limits).text;
}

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

FetchResult fetchPage(const FetchRequest& request, const FetchLimits& limits,
                      const FetchScope& scope) {
    static CurlGlobal global;
    const std::string url = withHttpPrefix(request.url);

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return {{}, FetchFailure::BadAnswer, 0, "keine Verbindung"};
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(curl_slist_append(nullptr, "Cache-Control: no-cache"),
                          "Pragma: no-cache"),
        curl_slist_free_all);
    if (!request.contentType.empty())
        headers.reset(
            curl_slist_append(headers.release(), ("Content-Type: " + request.contentType).c_str()));

    Transfer t{curl.get(), limits.bodyBytes, {}, false, scope};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_USERAGENT, "InetURL:/1.0");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 256L * 1024);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, scope.cancelled ? 0L : 1L);
    // Every encoding libcurl decodes; the body's bound holds for what it
    // decodes to.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    if (!request.user.empty()) {
        // libcurl sends it to the first host alone (CURLOPT_UNRESTRICTED_AUTH
        // stays off), whatever a redirection names.
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, request.password.c_str());
    }
    if (!request.body.empty()) {
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.c_str());
    }
    if (!request.cookie.empty())
        curl_easy_setopt(c, CURLOPT_COOKIE, request.cookie.c_str());

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    FetchResult result;
    result.status = status;
    result.failure = failureOf(rc, status, t);
    if (result.failure == FetchFailure::Refused)
        result.detail = "Adresse im lokalen Netz";
    else if (rc != CURLE_OK && !t.tooBig && result.failure != FetchFailure::HttpStatus)
        result.detail = failureDetail(c, rc);
    result.cookies = std::move(t.cookies);
    if (const char* type = nullptr;
        curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        result.contentType = type;
    if (const char* peer = nullptr;
        curl_easy_getinfo(c, CURLINFO_PRIMARY_IP, &peer) == CURLE_OK && peer && *peer) {
        sockaddr_storage address{};
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        if (::inet_pton(AF_INET, peer, &v4->sin_addr) == 1)
            v4->sin_family = AF_INET;
        else if (::inet_pton(AF_INET6, peer, &v6->sin6_addr) == 1)
            v6->sin6_family = AF_INET6;
        result.localPeer = isLocalAddress(reinterpret_cast<const sockaddr*>(&address));
    }
    // A redirection loop never reaches a final answer; a body over the limit
    // is refused whole.
    if (status == 0 || result.failure == FetchFailure::Redirects ||
        result.failure == FetchFailure::RedirectRefused || t.tooBig)
        return result;
    if (!bodyWanted(status)) {
        result.text = "Status:" + std::to_string(status);
        return result;
    }
    // A transfer cut short (or still trickling when the time is up) keeps
    // what arrived.
    result.text = std::move(t.body);
    return result;
}

} // namespace mirvel
