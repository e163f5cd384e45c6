#pragma once

#include "support/loopback_server.h"

#include <QByteArray>
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace mirvel::test {

// A red pixel, as a PNG file.
inline std::string redPixelPng() {
    static constexpr unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
        0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08,
        0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xdd, 0x8d,
        0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(png), sizeof png);
}

// A plan service on the network path that serves a hostile plan and
// records whatever the page asks of it: every path, and the "r" of the
// last /report. /next is a page, *.png a red pixel, anything else text.
class RecordingServer {
public:
    RecordingServer() {
        server_.server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                arrived_.push_back(req.path);
                if (req.path == "/report")
                    report_ = req.get_param_value("r");
            }
            if (req.path == "/next")
                res.set_content("<p>Weiter im Plan</p>", "text/html");
            else if (req.path.ends_with(".png"))
                res.set_content(redPixelPng(), "image/png");
            else
                res.set_content("Angekommen", "text/plain");
        });
        server_.start();
    }

    std::string url(const std::string& path = "") const { return server_.url(path); }
    std::vector<std::string> paths() const {
        std::lock_guard lock(mutex_);
        return arrived_;
    }
    bool reached(const std::string& path) const {
        std::lock_guard lock(mutex_);
        return std::find(arrived_.begin(), arrived_.end(), path) != arrived_.end();
    }
    std::string report() const {
        std::lock_guard lock(mutex_);
        return report_;
    }
    void forget() {
        std::lock_guard lock(mutex_);
        arrived_.clear();
    }
    // The page with every "HOME" replaced by the server's address.
    QByteArray withHome(std::string html) const {
        const std::string home = url();
        for (std::size_t at; (at = html.find("HOME")) != std::string::npos;)
            html.replace(at, 4, home);
        return QByteArray::fromStdString(html);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> arrived_;
    std::string report_;
    // Last, so that it stops before what its handler writes to goes.
    LoopbackServer server_;
};

} // namespace mirvel::test
