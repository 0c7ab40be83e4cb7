#pragma once

// A hostile HTTP server on 127.0.0.1 that answers with a body that never ends, written as fast
// as the connection takes it from a thread of its own (so that the client's event loop never
// paces it). The body goes chunked or, without a length, until the connection closes. OPTIONS
// and MKCOL get short plain answers, so that a WebDAV client reaches its real request. sent()
// tells how much of the body the client let through: with its reading bounded, the kernel's
// buffers and the client's read-ahead at most.

#include <QString>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace app::test {

class EndlessHttpServer {
public:
    enum class Framing { chunked, closeDelimited };

    explicit EndlessHttpServer(Framing framing, std::string status = "200 OK")
        : m_framing(framing)
        , m_status(std::move(status)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { acceptLoop(); });
    }
    ~EndlessHttpServer() {
        m_stop = true;
        m_thread.join();
        for (std::thread& t : m_connections) {
            t.join();
        }
        ::close(m_listener);
    }
    EndlessHttpServer(const EndlessHttpServer&) = delete;
    EndlessHttpServer& operator=(const EndlessHttpServer&) = delete;

    QString address(const char* path = "") const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path));
    }
    long long sent() const { return m_sent; }
    // Connections that ended: the client closed its side.
    int ended() const { return m_ended; }

private:
    bool readable(int fd) const {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 50) > 0;
    }
    void acceptLoop() {
        while (!m_stop) {
            if (!readable(m_listener)) {
                continue;
            }
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd >= 0) {
                m_connections.emplace_back([this, fd] { serve(fd); });
            }
        }
    }
    bool sendAll(int fd, const char* data, size_t size) {
        while (size > 0 && !m_stop) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0) {
                continue;
            }
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            data += n;
            size -= size_t(n);
        }
        return size == 0;
    }
    void serve(int fd) {
        std::string buffer;
        char in[4096];
        while (!m_stop) {
            size_t end;
            while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
                if (m_stop) {
                    break;
                }
                if (!readable(fd)) {
                    continue;
                }
                const ssize_t n = ::recv(fd, in, sizeof in, 0);
                if (n <= 0) {
                    ::close(fd);
                    ++m_ended;
                    return;
                }
                buffer.append(in, size_t(n));
            }
            if (m_stop) {
                break;
            }
            const std::string method = buffer.substr(0, buffer.find(' '));
            buffer.erase(0, end + 4);
            if (method == "OPTIONS" || method == "MKCOL") {
                const std::string head =
                    method == "OPTIONS" ? "HTTP/1.1 200 OK\r\nDAV: 1\r\nContent-Length: 0\r\n\r\n"
                                        : "HTTP/1.1 405 Method Not Allowed\r\n"
                                          "Content-Length: 0\r\n\r\n";
                if (!sendAll(fd, head.data(), head.size())) {
                    break;
                }
                continue;
            }
            const bool chunked = m_framing == Framing::chunked;
            const std::string head =
                "HTTP/1.1 " + m_status + "\r\n" +
                (chunked ? "Transfer-Encoding: chunked\r\n" : "Connection: close\r\n") +
                "Content-Type: text/xml\r\n\r\n";
            if (!sendAll(fd, head.data(), head.size())) {
                break;
            }
            const std::string block(64 * 1024, '<');
            const std::string chunk = chunked ? "10000\r\n" + block + "\r\n" : block;
            while (sendAll(fd, chunk.data(), chunk.size())) {
                m_sent += (long long)block.size();
            }
            break;
        }
        ::close(fd);
        ++m_ended;
    }

    Framing m_framing;
    std::string m_status;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_sent{0};
    std::atomic<int> m_ended{0};
    std::thread m_thread;
    std::vector<std::thread> m_connections;
};

// The process's resident memory (VmRSS), or its peak (VmHWM) since resetPeakResident().
inline long long residentBytes(const char* field = "VmRSS:") {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) {
        return -1;
    }
    char line[256];
    long long kib = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, std::strlen(field)) == 0) {
            kib = std::atoll(line + std::strlen(field));
        }
    }
    std::fclose(status);
    return kib * 1024;
}
inline void resetPeakResident() {
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

} // namespace app::test
