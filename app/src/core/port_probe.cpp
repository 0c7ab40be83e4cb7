#include "core/port_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {

class Socket {
public:
    explicit Socket(int type)
        : m_fd(::socket(AF_INET, type | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

bool bindTo(const Socket& s, const sockaddr_in& address) {
    return s.fd() >= 0 &&
           ::bind(s.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool probe(int port, bool allowLan) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(allowLan ? INADDR_ANY : INADDR_LOOPBACK);

    // The TCP probe reuses addresses as the core's own listener does, so that connections still
    // in TIME_WAIT do not count as "in use"; a live listener on the port still makes it fail.
    Socket tcp(SOCK_STREAM);
    const int one = 1;
    if (tcp.fd() < 0 || ::setsockopt(tcp.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        !bindTo(tcp, address) || ::listen(tcp.fd(), 1) != 0) {
        return false;
    }
    // No address reuse here: any UDP socket on the port makes it unavailable.
    Socket udp(SOCK_DGRAM);
    return bindTo(udp, address);
}

} // namespace

QCoro::Task<bool> isLocalProxyPortAvailable(int port, bool allowLan) {
    if (port < 1 || port > 65535) {
        co_return false;
    }
    co_return probe(port, allowLan);
}

std::optional<int> findAvailableMixedPort() {
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = 0;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int attempt = 0; attempt < 5; ++attempt) {
        Socket tcp(SOCK_STREAM);
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        if (!bindTo(tcp, any) ||
            ::getsockname(tcp.fd(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
            continue;
        }
        Socket udp(SOCK_DGRAM);
        if (bindTo(udp, bound)) {
            return int(ntohs(bound.sin_port));
        }
    }
    return std::nullopt;
}

} // namespace app
