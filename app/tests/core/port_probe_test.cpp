/*
 * Checks the port probe against real sockets: ports out of range, a free port, and ports held over
 * TCP or UDP on loopback or on all IPv4 addresses. Each case asks both with and without LAN
 * access. Counting the process's open descriptors before and after shows that the probe leaves no
 * socket behind.
 */
#include "core/port_probe.h"

#include "support/async.h"

#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <memory>

namespace app {
namespace {

bool available(int port, bool allowLan) {
    return test::await(isLocalProxyPortAvailable(port, allowLan));
}

// A port that nothing holds right now.
int freePort() {
    // The server closes on return, which frees the number again; another process could still take
    // it before the test does.
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    return server.serverPort();
}

qsizetype openDescriptors() {
    // The entries are links to targets such as "socket:[123]" that do not exist as paths; Qt lists
    // such broken links only with the System filter. This needs Linux's /proc.
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

TEST(LocalProxyPort, PortsOutsideTheRangeAreNotAvailable) {
    // 65536 cast to quint16 would become 0, so the range has to be checked before the cast.
    for (int port : {0, -1, 65536, 70000}) {
        EXPECT_FALSE(available(port, false)) << port;
        EXPECT_FALSE(available(port, true)) << port;
    }
}

TEST(LocalProxyPort, AFreePortIsAvailableAndStaysFree) {
    const int port = freePort();
    const qsizetype before = openDescriptors();
    EXPECT_TRUE(available(port, false));
    EXPECT_TRUE(available(port, true));
    EXPECT_EQ(openDescriptors(), before);
    // Nothing of the probe holds the port: a listener without address reuse and a UDP socket
    // can take it.
    QUdpSocket udp;
    EXPECT_TRUE(udp.bind(QHostAddress::AnyIPv4, quint16(port), QUdpSocket::DontShareAddress));
    udp.close();
    QTcpServer tcp;
    EXPECT_TRUE(tcp.listen(QHostAddress::AnyIPv4, quint16(port)));
}

TEST(LocalProxyPort, APortHeldByAnotherSocketIsNotAvailable) {
    struct Holder {
        const char* name;
        bool udp;
        QHostAddress address;
    };
    const Holder holders[] = {
        {"TCP listener on 127.0.0.1", false, QHostAddress(QHostAddress::LocalHost)},
        {"TCP listener on 0.0.0.0", false, QHostAddress(QHostAddress::AnyIPv4)},
        {"UDP socket on 127.0.0.1", true, QHostAddress(QHostAddress::LocalHost)},
        {"UDP socket on 0.0.0.0", true, QHostAddress(QHostAddress::AnyIPv4)},
    };
    for (const auto& h : holders) {
        const int port = freePort();
        // A QObject pointer can own either socket kind, because its destructor is virtual.
        std::unique_ptr<QObject> holder;
        if (h.udp) {
            auto socket = std::make_unique<QUdpSocket>();
            ASSERT_TRUE(socket->bind(h.address, quint16(port))) << h.name;
            holder = std::move(socket);
        } else {
            auto server = std::make_unique<QTcpServer>();
            ASSERT_TRUE(server->listen(h.address, quint16(port))) << h.name;
            holder = std::move(server);
        }
        const qsizetype before = openDescriptors();
        EXPECT_FALSE(available(port, false)) << h.name;
        EXPECT_FALSE(available(port, true)) << h.name;
        EXPECT_EQ(openDescriptors(), before) << h.name;
        holder.reset();
        // Available again once released, so the refusals above came from the holder and not from
        // the port itself.
        EXPECT_TRUE(available(port, false)) << h.name;
    }
}

} // namespace
} // namespace app
