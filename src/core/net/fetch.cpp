#include "net/fetch.h"

#include "core/memory_advice.h"
#include "core/plan_request.h"

#include <curl/curl.h>
#include <memory>

namespace mirvel {

namespace {

struct Transfer {
    CURL* curl;
    std::size_t limit;
    std::string body;
    bool tooBig = false;
};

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

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

} // namespace

std::string fetchUrl(std::string url, const FetchLimits& limits) {
    static CurlGlobal global;
    url = withHttpPrefix(url);

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return {};
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(curl_slist_append(nullptr, "Cache-Control: no-cache"),
                          "Pragma: no-cache"),
        curl_slist_free_all);

    Transfer t{curl.get(), limits.bodyBytes, {}};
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

    CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // A redirection loop never reaches a final answer; a body over the limit
    // is refused whole.
    if (status == 0 || rc == CURLE_TOO_MANY_REDIRECTS || t.tooBig)
        return {};
    if (!bodyWanted(status))
        return "Status:" + std::to_string(status);
    // A transfer cut short (or still trickling when the time is up) keeps
    // what arrived.
    return std::move(t.body);
}

} // namespace mirvel
