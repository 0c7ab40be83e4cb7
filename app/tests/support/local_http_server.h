#pragma once

// A cpp-httplib server on 127.0.0.1 and a free port, serving on its own thread for the life of the
// object. Tests that use it link PkgConfig::HTTPLIB.

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace app::test {

// Serves a bound server on a new thread and returns once it is serving: cpp-httplib's stop() does
// nothing until the listen loop has begun, so a test that ended at once would never join.
template <typename Server>
std::thread serveOnThread(Server& server) {
    std::thread thread([&server] { server.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return thread;
}

class LocalHttpServer {
public:
    // Every reply closes its connection: cpp-httplib's stop() otherwise waits out the keep-alive
    // time (5 s) of each connection a client left open.
    LocalHttpServer() { m_server.set_keep_alive_max_count(1); }
    ~LocalHttpServer() { stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Routes are added before start().
    httplib::Server& routes() { return m_server; }

    void start() {
        // The socket listens once bound, so requests made right away wait in its queue.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = serveOnThread(m_server);
    }

    void stop() {
        if (m_thread.joinable()) {
            m_server.stop();
            m_thread.join();
        }
    }

    int port() const { return m_port; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace app::test
