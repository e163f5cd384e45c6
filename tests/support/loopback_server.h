#pragma once

#include <httplib.h>

#include <chrono>
#include <thread>

namespace mirvel::test {

// An HTTP server on 127.0.0.1 with a free port, running on a thread of its
// own for the life of the object.
class LoopbackServer {
public:
    httplib::Server server;

    LoopbackServer() = default;
    ~LoopbackServer() { stop(); }

    // Call after the handlers are set.
    void start() {
        // Bound means listening: requests wait in the backlog until the
        // thread accepts them.
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // stop() is lost on a server that does not run yet.
        for (int i = 0; i < 2000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        server.stop();
        if (thread_.joinable())
            thread_.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int port_ = 0;
    std::thread thread_;
};

} // namespace mirvel::test
