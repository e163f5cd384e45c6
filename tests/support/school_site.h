/*
 * Lets tests fetch plan pages over real HTTP and steer the answers. The constructor installs one
 * handler and then starts the server. The handler notes each page, then checks the login, the
 * forced failures and the file, in that order, and the first check to fail sets the status. It
 * runs on the server's side while the test asks from its own thread, so the list of pages is kept
 * under a mutex and asked() returns a copy.
 */
#pragma once

#include "support/loopback_server.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace mirvel::test {

inline std::string base64(const std::string& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
        // n input bytes give n + 1 digits, and '=' fills up to four. For "M", n is 1 and v is
        // 0x4D0000: the digits 19 and 16 give "TQ", then "==" follows.
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// A school's website on 127.0.0.1 that serves the exported plan pages of
// tests/data/school under /plan/, behind HTTP Basic authentication.
class SchoolSite {
public:
    std::string user = "schueler";
    std::string password = "geheim";

    SchoolSite() {
        http.server.Get(R"(/plan/(.+))", [this](const httplib::Request& req,
                                                httplib::Response& res) {
            const std::string path = req.matches[1];
            std::lock_guard lock(mutex_);
            // Noted before the login is checked, so refused requests appear in asked() too.
            asked_.push_back(path);
            if (req.get_header_value("Authorization") != "Basic " + base64(user + ":" + password)) {
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"Vertretungsplan\"");
                return;
            }
            if (failing.count(path) || path.find("..") != std::string::npos) {
                res.status = 500;
                return;
            }
            std::ifstream file(std::string(MIRVEL_TEST_DATA) + "/school/" + path, std::ios::binary);
            if (!file) {
                res.status = 404;
                return;
            }
            std::stringstream bytes;
            bytes << file.rdbuf();
            res.set_content(bytes.str(), "text/html");
        });
        http.start();
    }

    // The address of a page, as a user types it: host, port and path.
    std::string url(const std::string& page) const { return http.url("/plan/" + page); }
    // The pages asked for, in order.
    std::vector<std::string> asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }

    // Pages that answer with an error.
    std::set<std::string> failing;

private:
    LoopbackServer http;
    std::mutex mutex_;
    std::vector<std::string> asked_;
};

} // namespace mirvel::test
