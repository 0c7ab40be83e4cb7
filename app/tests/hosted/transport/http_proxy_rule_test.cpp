/*
 * Checks how a URL becomes a route, either direct or through the local HTTP proxy, from the bare
 * rule up to sockets on a live event loop. The lower tests call the rule and its handler with
 * chosen inputs, while the last one installs the factory and watches which listener the traffic
 * reaches. The inputs reader and the application's proxy factory are process-wide, so tests that
 * set them clear them again before they end.
 */
#include "hosted/transport/http_proxy_rule.h"

#include "support/async.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyQuery>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace app {
namespace {

TEST(HttpProxyRuleTest, RoutesByHostWhileTheProxyRuns) {
    struct Case {
        const char* url;
        const char* route;
    };
    // Loopback is judged on the whole host, in any letter case and on any port. A name that merely
    // starts with localhost goes to the proxy, and so does the private address 10.0.0.1.
    const Case cases[] = {
        {"http://127.0.0.1:47890/ping", "DIRECT"},
        {"http://LocalHost:9090/", "DIRECT"},
        {"http://localhost/", "DIRECT"},
        {"http://127.0.0.2/", "DIRECT"},
        {"http://[::1]:80/", "DIRECT"},
        {"https://example.com/x", "PROXY 127.0.0.1:7891"},
        {"https://localhost.example.com/", "PROXY 127.0.0.1:7891"},
        {"https://10.0.0.1/", "PROXY 127.0.0.1:7891"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(localClientProxyForUri(QUrl(c.url), true, 7891), c.route) << c.url;
        EXPECT_EQ(localClientProxyForUri(QUrl(c.url), false, 7891), "DIRECT") << c.url;
    }
}

TEST(HttpProxyRuleTest, ReadsTheInputsAndLogsEveryDecisionButTheHub) {
    struct Case {
        HttpProxyInputs inputs;
        const char* route;
    };
    // The proxy is chosen for only one combination of the flags, first true and second false. The
    // port is then copied into the route as it stands.
    const Case cases[] = {
        {{true, false, 7890}, "PROXY 127.0.0.1:7890"},
        {{true, false, 12345}, "PROXY 127.0.0.1:12345"},
        {{false, false, 7890}, "DIRECT"},
        {{true, true, 7890}, "DIRECT"},
    };
    for (const auto& c : cases) {
        int reads = 0;
        // The lambda refers to this round's locals, so it must be replaced before a later call
        // could reach it. The next round does that, and after the last round the empty reader
        // does.
        setHttpProxyInputsReader([&] {
            ++reads;
            return c.inputs;
        });
        QStringList lines;
        const auto log = [&](const QString& line) { lines.append(line); };
        EXPECT_EQ(handleFindProxy(QUrl("https://api.example.com/x"), log), c.route);
        // The line carries scheme and host but not the path: /x is absent from it.
        EXPECT_EQ(lines,
                  QStringList{QStringLiteral("find https://api.example.com route=") + c.route});
        // This address is answered before the inputs are read or a line is logged, so both counts
        // stay at 1.
        EXPECT_EQ(handleFindProxy(QUrl("http://127.0.0.1:47890/ping"), log), "DIRECT");
        EXPECT_EQ(lines.size(), 1);
        EXPECT_EQ(reads, 1);
    }
    setHttpProxyInputsReader({});
    // With no reader set, the handler falls back to a direct route.
    EXPECT_EQ(handleFindProxy(QUrl("https://api.example.com/"), [](const QString&) {}), "DIRECT");
}

TEST(HttpProxyRuleTest, TheFactoryGivesQtProxies) {
    setHttpProxyInputsReader([] { return HttpProxyInputs{true, false, 7899}; });
    VarnelHttpOverrides factory;
    // The inputs would allow the proxy, but the loopback host overrides them.
    const auto proxied = factory.queryProxy(QNetworkProxyQuery(QUrl("http://127.0.0.1:1/")));
    ASSERT_EQ(proxied.size(), 1);
    EXPECT_EQ(proxied[0].type(), QNetworkProxy::NoProxy);
    EXPECT_EQ(proxyForRoute("PROXY 127.0.0.1:7899").port(), 7899);
    EXPECT_EQ(proxyForRoute("PROXY 127.0.0.1:7899").type(), QNetworkProxy::HttpProxy);
    setHttpProxyInputsReader({});
}

// Installed for the process: HTTP requests go through the core's port, raw sockets (the IPv6
// probe, the built-in route's upstream) go where they connect.
TEST(HttpProxyRuleTest, InstalledItRoutesRequestsButNeverRawSockets) {
    QTcpServer core;
    QTcpServer target;
    ASSERT_TRUE(core.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(target.listen(QHostAddress::LocalHost, 0));
    QByteArray coreSaw;
    QObject::connect(&core, &QTcpServer::newConnection, &core, [&] {
        QTcpSocket* peer = core.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [&, peer] {
            coreSaw += peer->readAll();
            peer->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n");
        });
    });
    const quint16 port = core.serverPort();
    // The port is captured by value, so the reader does not depend on the listener's lifetime.
    setHttpProxyInputsReader([port] { return HttpProxyInputs{true, false, port}; });
    VarnelHttpOverrides::install();

    VarnelHttpOverrides factory;
    const auto raw = factory.queryProxy(QNetworkProxyQuery(
        QStringLiteral("ipv6.example"), 443, QString(), QNetworkProxyQuery::TcpSocket));
    ASSERT_EQ(raw.size(), 1);
    EXPECT_EQ(raw[0].type(), QNetworkProxy::NoProxy);

    // A socket with no proxy of its own asks the installed factory, so this also covers the
    // installed path.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, target.serverPort());
    EXPECT_TRUE(test::runUntil([&] { return target.hasPendingConnections(); }));
    EXPECT_TRUE(coreSaw.isEmpty());

    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(
        network.get(QNetworkRequest(QUrl(QStringLiteral("http://updates.example/check")))));
    EXPECT_TRUE(test::runUntil([&] { return reply->isFinished(); }));
    // The full URL in the request line is the form a client uses towards an HTTP proxy, and the
    // host name is left for the proxy to resolve.
    EXPECT_TRUE(coreSaw.startsWith("GET http://updates.example/check")) << coreSaw.toStdString();

    // Passing null removes the installed factory, which would otherwise route requests of later
    // tests to a closed port.
    QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
    setHttpProxyInputsReader({});
}

} // namespace
} // namespace app
