#pragma once

// A cpp-httplib server on 127.0.0.1 and a free port, serving on its own thread for the life of the
// object. Tests that use it link PkgConfig::HTTPLIB.

#include <httplib.h>

#include <string>
#include <thread>

namespace app::test {

class LocalHttpServer {
public:
    LocalHttpServer() = default;
    ~LocalHttpServer() { stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Routes are added before start().
    httplib::Server& routes() { return m_server; }

    void start() {
        // The socket listens once bound, so requests made right away wait in its queue.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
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
