// A plan service for trying the program out and for its tests: answers
// "/cgi-bin/supp.pl" with a substitution page for the class asked for,
// "/mirvel/version.txt" with a release number, and everything else with 404.
//
//   mirvel-sample-service [--port N] [--release N] [--page FILE] [--delay MS]
//                         [--drip MS]
//
// --delay holds each plan page back for a while, as a school's service far
// away on the network does; --drip sends it in small pieces spread over that
// time, as a poor school network does. The page file is read again when it changes, so
// that a plan can change while the service runs.
// Port 0 picks a free port; the port in use is printed as "port N".

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string escapeHtml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t pos = text.find(what); pos != std::string::npos;
         pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
}

} // namespace

int main(int argc, char** argv) {
    int port = 8642;
    std::string release = "8";
    std::string pagePath = MIRVEL_SAMPLE_PAGE;
    int delayMs = 0;
    int dripMs = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--port")
            port = std::atoi(argv[i + 1]);
        else if (flag == "--release")
            release = argv[i + 1];
        else if (flag == "--page")
            pagePath = argv[i + 1];
        else if (flag == "--delay")
            delayMs = std::atoi(argv[i + 1]);
        else if (flag == "--drip")
            dripMs = std::atoi(argv[i + 1]);
    }
    std::mutex pageMutex;
    std::string page = readAll(pagePath);
    std::error_code ec;
    auto pageTime = std::filesystem::last_write_time(pagePath, ec);
    if (page.empty()) {
        std::fprintf(stderr, "no page in %s\n", pagePath.c_str());
        return 1;
    }

    httplib::Server server;
    server.Get("/cgi-bin/supp.pl", [&](const httplib::Request& req, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        std::string body;
        {
            const std::lock_guard lock(pageMutex);
            std::error_code error;
            const auto now = std::filesystem::last_write_time(pagePath, error);
            if (!error && now != pageTime) {
                if (std::string fresh = readAll(pagePath); !fresh.empty()) {
                    page = std::move(fresh);
                    pageTime = now;
                }
            }
            body = page;
        }
        replaceAll(body, "@CLASS@", escapeHtml(req.get_param_value("find")));
        replaceAll(body, "@USER@", escapeHtml(req.get_param_value("user")));
        if (dripMs <= 0) {
            res.set_content(body, "text/html; charset=utf-8");
            return;
        }
        // A piece every 100 ms, the last one when the time is up.
        const std::size_t pieces = std::size_t(std::max(1, dripMs / 100));
        const std::size_t piece = body.size() / pieces + 1;
        res.set_chunked_content_provider(
            "text/html; charset=utf-8",
            [body = std::move(body), piece](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= body.size()) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return sink.write(body.data() + offset, std::min(piece, body.size() - offset));
            });
    });
    server.Get("/mirvel/version.txt", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(release, "text/plain");
    });

    if (port == 0)
        port = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port))
        port = -1;
    if (port < 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("port %d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
