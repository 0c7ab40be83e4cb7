#include "service/hub/hub_server.h"

#include "service/hub/peer_user.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace helper {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPlainText = "text/plain; charset=utf-8";
// Answers are gathered and sent whole; a larger one goes out in pieces of this size.
constexpr size_t kOutputChunk = 64 * 1024;
// Before a close, what of the peer's further bytes is read and dropped at most.
constexpr size_t kLingerBytes = 256 * 1024;
constexpr std::chrono::milliseconds kLingerTime{1000};

enum class Wait { Ready, TimedOut, Stopped };

// Waits until `fd` has one of `events` or the stop event fires, at most until `deadline`.
Wait waitFor(int fd, short events, int stopEvent, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return Wait::TimedOut;
        }
        pollfd fds[2] = {{fd, events, 0}, {stopEvent, POLLIN, 0}};
        // At most a minute a time, so that a far deadline never overflows the poll's int.
        const int n = ::poll(fds, 2, static_cast<int>(std::min<int64_t>(left.count(), 60000)));
        if (n < 0 && errno != EINTR) {
            return Wait::Stopped;
        }
        if (n > 0 && (fds[1].revents & POLLIN)) {
            return Wait::Stopped;
        }
        if (n > 0 && fds[0].revents != 0) {
            return Wait::Ready;
        }
    }
}

void describeAddress(const sockaddr_storage& address, std::string& ip, int& port) {
    ip.clear();
    port = 0;
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text)) {
            ip = text;
        }
        port = ntohs(in.sin_port);
    }
}

} // namespace

// One connection: a bounded buffer that holds at most one request's head, read with the
// request's deadline, and the stream through which the HTTP library reads that head and the
// body and writes the answer.
class HubServer::Connection final : public httplib::Stream {
public:
    enum class Head {
        Complete,
        // Ended, timed out or stopped before a byte of a request came: closed without a word.
        Quiet,
        // Ended or failed halfway.
        Broken,
        Stopped,
        TimedOut,
        RequestLineTooLong,
        HeaderLineTooLong,
        TooManyHeaderLines,
        HeadTooLarge,
    };

    Connection(FileDescriptor socket, int stopEvent, const HubServerLimits& limits)
        : m_socket(std::move(socket))
        , m_stopEvent(stopEvent)
        , m_limits(limits)
        , m_buffer(limits.maxHeadBytes) {}

    // Reads until the blank line that ends a head, checking every limit as the bytes come.
    Head readHead() {
        // Bytes of the previous request that the library has taken go; what follows them (the
        // start of a pipelined request) stays.
        std::memmove(m_buffer.data(), m_buffer.data() + m_taken, m_filled - m_taken);
        m_filled -= m_taken;
        m_taken = 0;
        m_headEnd = 0;
        m_bodyBytes = 0;

        const auto now = Clock::now();
        bool started = m_filled > 0;
        m_deadline = now + (started ? m_limits.requestDeadline : m_limits.idleTimeout);
        size_t scanned = 0;
        size_t lineStart = 0;
        size_t lines = 0;
        for (;;) {
            for (; scanned < m_filled; ++scanned) {
                if (scanned + 1 - lineStart > m_limits.maxLineBytes) {
                    return lines == 0 ? Head::RequestLineTooLong : Head::HeaderLineTooLong;
                }
                if (m_buffer[scanned] != '\n') {
                    continue;
                }
                // The library ends the head at the first line after the request line that
                // holds nothing but CR LF.
                if (lines > 0 && scanned - lineStart == 1 && m_buffer[lineStart] == '\r') {
                    m_headEnd = scanned + 1;
                    return Head::Complete;
                }
                if (lines++ > m_limits.maxHeaderLines) {
                    return Head::TooManyHeaderLines;
                }
                lineStart = scanned + 1;
            }
            if (m_filled == m_buffer.size()) {
                return Head::HeadTooLarge;
            }
            switch (waitFor(m_socket.get(), POLLIN, m_stopEvent, m_deadline)) {
            case Wait::Ready:
                break;
            case Wait::TimedOut:
                return started ? Head::TimedOut : Head::Quiet;
            case Wait::Stopped:
                return started ? Head::Stopped : Head::Quiet;
            }
            const ssize_t n =
                ::recv(m_socket.get(), m_buffer.data() + m_filled, m_buffer.size() - m_filled, 0);
            if (n == 0) {
                return started ? Head::Broken : Head::Quiet;
            }
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                    continue;
                }
                return started ? Head::Broken : Head::Quiet;
            }
            if (!started) {
                started = true;
                m_deadline = Clock::now() + m_limits.requestDeadline;
            }
            m_filled += static_cast<size_t>(n);
        }
    }

    // Whether the library read the whole head: it stops early on a head it cannot parse, and
    // the rest of that head must not be taken for the next request.
    bool headConsumed() const { return m_taken >= m_headEnd; }
    bool broken() const { return m_broken || !m_writable; }

    // Sends what the library wrote; false when it could not all go out.
    bool flush() {
        const auto deadline = Clock::now() + m_limits.writeDeadline;
        size_t sent = 0;
        while (sent < m_output.size() && m_writable) {
            const ssize_t n = ::send(m_socket.get(), m_output.data() + sent, m_output.size() - sent,
                                     MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // A peer that does not read its answer while the service stops loses it.
                if (waitFor(m_socket.get(), POLLOUT, m_stopEvent, deadline) != Wait::Ready) {
                    m_writable = false;
                }
            } else {
                m_writable = false;
            }
        }
        m_output.clear();
        return m_writable;
    }

    // Answers a request that broke a limit; the connection is to close next.
    void refuse(int status, std::string_view reason) {
        m_output = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
                   "\r\nConnection: close\r\nContent-Length: " + std::to_string(reason.size()) +
                   "\r\nContent-Type: " + kPlainText + "\r\n\r\n" + std::string(reason);
        flush();
    }

    // Closes the sending side and drops what the peer still sends, within bounds, so that the
    // last answer reaches it rather than being lost to a reset of the connection.
    void lingeringClose() {
        if (!m_writable) {
            return;
        }
        ::shutdown(m_socket.get(), SHUT_WR);
        const auto deadline = Clock::now() + kLingerTime;
        char sink[4096];
        size_t dropped = 0;
        while (dropped < kLingerBytes &&
               waitFor(m_socket.get(), POLLIN, m_stopEvent, deadline) == Wait::Ready) {
            const ssize_t n = ::recv(m_socket.get(), sink, sizeof sink, 0);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
                return;
            }
            dropped += n > 0 ? static_cast<size_t>(n) : 0;
        }
    }

    bool is_readable() const override {
        return m_taken < m_filled || (!m_broken && waitFor(m_socket.get(), POLLIN, m_stopEvent,
                                                           m_deadline) == Wait::Ready);
    }

    bool is_writable() const override { return m_writable; }

    using httplib::Stream::write;

    ssize_t read(char* data, size_t size) override {
        if (m_taken < m_filled) {
            const size_t n = std::min(size, m_filled - m_taken);
            std::memcpy(data, m_buffer.data() + m_taken, n);
            m_taken += n;
            if (m_taken > m_headEnd) {
                m_bodyBytes += std::min(n, m_taken - m_headEnd);
            }
            return static_cast<ssize_t>(n);
        }
        // An interim answer ("100 Continue") goes out before the body is awaited.
        if (m_broken || !flush() || m_bodyBytes >= m_limits.maxBodyBytes) {
            m_broken = true;
            return -1;
        }
        size = std::min(size, m_limits.maxBodyBytes - m_bodyBytes);
        for (;;) {
            if (waitFor(m_socket.get(), POLLIN, m_stopEvent, m_deadline) != Wait::Ready) {
                m_broken = true;
                return -1;
            }
            const ssize_t n = ::recv(m_socket.get(), data, size, 0);
            if (n > 0) {
                m_bodyBytes += static_cast<size_t>(n);
                return n;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
                continue;
            }
            m_broken = true;
            return n < 0 ? -1 : 0;
        }
    }

    ssize_t write(const char* data, size_t size) override {
        if (!m_writable) {
            return -1;
        }
        m_output.append(data, size);
        if (m_output.size() >= kOutputChunk && !flush()) {
            return -1;
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(m_socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            address.ss_family = AF_UNSPEC;
        }
        describeAddress(address, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(m_socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            address.ss_family = AF_UNSPEC;
        }
        describeAddress(address, ip, port);
    }

    int socket() const override { return m_socket.get(); }

private:
    FileDescriptor m_socket;
    int m_stopEvent;
    const HubServerLimits& m_limits;
    std::vector<char> m_buffer;
    // Bytes in the buffer; of them, those the library has read; the end of the head.
    size_t m_filled = 0;
    size_t m_taken = 0;
    size_t m_headEnd = 0;
    size_t m_bodyBytes = 0;
    Clock::time_point m_deadline;
    std::string m_output;
    // A read broke off (deadline, bound, stop, peer): the connection is out of step.
    bool m_broken = false;
    bool m_writable = true;
};

HubServer::HubServer(HubServerLimits limits, PeerUser peerUser)
    : m_limits(limits)
    , m_peerUser(peerUser ? std::move(peerUser) : PeerUser(loopbackPeerUser))
    , m_stopEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_doneEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!m_stopEvent.valid() || !m_doneEvent.valid()) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    // The library's Keep-Alive header tells the peer the limits that the connections keep.
    const auto idle = std::chrono::ceil<std::chrono::seconds>(m_limits.idleTimeout);
    set_keep_alive_timeout(std::max<time_t>(1, static_cast<time_t>(idle.count())));
    set_keep_alive_max_count(std::max<size_t>(1, m_limits.maxRequestsPerConnection));
}

HubServer::~HubServer() {
    stop();
    reapWorkers(true);
}

bool HubServer::bind(uint16_t port, const std::function<void(int)>& options) {
    FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid()) {
        return false;
    }
    if (options) {
        options(fd.get());
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.get(), 128) != 0) {
        return false;
    }
    m_listener = std::move(fd);
    return true;
}

uint16_t HubServer::port() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (!m_listener.valid() ||
        ::getsockname(m_listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

void HubServer::stop() {
    m_stopping = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(m_stopEvent.get(), &one, sizeof one);
}

void HubServer::serve() {
    while (!m_stopping && m_listener.valid()) {
        reapWorkers(false);
        // At the cap the listener is left alone: new connections wait in its backlog until a
        // connection ends.
        const bool room = m_workers.size() < m_limits.maxConnections;
        pollfd fds[3] = {{m_stopEvent.get(), POLLIN, 0},
                         {m_doneEvent.get(), POLLIN, 0},
                         {room ? m_listener.get() : -1, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0 && errno != EINTR) {
            break;
        }
        if (fds[0].revents != 0) {
            break;
        }
        if (fds[1].revents != 0) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t ignored =
                ::read(m_doneEvent.get(), &count, sizeof count);
        }
        if (fds[2].revents == 0) {
            continue;
        }
        FileDescriptor socket(
            ::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!socket.valid()) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of resources: try again later rather than spin.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            continue;
        }
        // One user's connections beyond their share are closed at once, before they take a
        // thread: what they would wait for is everyone's turn.
        const std::optional<uid_t> user = m_peerUser(socket.get());
        const size_t held = size_t(std::count_if(m_workers.begin(), m_workers.end(),
                                                 [&](const Worker& w) { return w.user == user; }));
        if (held >= m_limits.maxConnectionsPerUser) {
            continue; // The socket closes as it goes out of scope.
        }
        Worker& worker = m_workers.emplace_back();
        worker.user = user;
        try {
            worker.thread = std::thread([this, &worker, socket = std::move(socket)]() mutable {
                serveConnection(std::move(socket));
                worker.done = true;
                const uint64_t one = 1;
                [[maybe_unused]] const ssize_t ignored =
                    ::write(m_doneEvent.get(), &one, sizeof one);
            });
        } catch (const std::system_error&) {
            m_workers.pop_back(); // The socket closes with the lambda that held it.
        }
    }
    m_listener.reset();
    stop();
    reapWorkers(true);
}

void HubServer::reapWorkers(bool all) {
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (all || it->done) {
            if (it->thread.joinable()) {
                it->thread.join();
            }
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

void HubServer::serveConnection(FileDescriptor socket) {
    try {
        Connection connection(std::move(socket), m_stopEvent.get(), m_limits);
        for (size_t count = 1; count <= m_limits.maxRequestsPerConnection; ++count) {
            switch (connection.readHead()) {
            case Connection::Head::Complete:
                break;
            case Connection::Head::Quiet:
            case Connection::Head::Broken:
            case Connection::Head::Stopped:
                return;
            case Connection::Head::TimedOut:
                connection.refuse(408, "Request Timeout");
                return connection.lingeringClose();
            case Connection::Head::RequestLineTooLong:
                connection.refuse(414, "URI Too Long");
                return connection.lingeringClose();
            case Connection::Head::HeaderLineTooLong:
            case Connection::Head::TooManyHeaderLines:
            case Connection::Head::HeadTooLarge:
                connection.refuse(431, "Request Header Fields Too Large");
                return connection.lingeringClose();
            }
            const bool last = count == m_limits.maxRequestsPerConnection || m_stopping;
            bool closed = false;
            const bool answered = process_request(connection, last, closed, nullptr);
            connection.flush();
            if (!answered || closed || last || m_stopping || connection.broken() ||
                !connection.headConsumed()) {
                return connection.lingeringClose();
            }
        }
    } catch (const std::exception&) {
        // The connection closes; the service goes on.
    }
}

} // namespace helper
