#include "hosted/transport/ipv6_connectivity.h"

#include "support/async.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace app {
namespace {

TEST(Ipv6Connectivity, OneReachableIpv6TargetIsEnough) {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHostIPv6, 0)) {
        GTEST_SKIP() << "no IPv6 loopback";
    }
    // One target reachable over IPv6 is enough; an IPv4 peer or a refused one is not.
    EXPECT_TRUE(test::await(detectUsableIpv6(
        {{QStringLiteral("not-an-address"), 443}, {QStringLiteral("::1"), server.serverPort()}})));
    QTcpServer v4;
    ASSERT_TRUE(v4.listen(QHostAddress::LocalHost, 0));
    const quint16 closed = server.serverPort();
    server.close();
    EXPECT_FALSE(test::await(detectUsableIpv6(
        {{QStringLiteral("127.0.0.1"), v4.serverPort()}, {QStringLiteral("::1"), closed}})));
}

} // namespace
} // namespace app
