// A script's fetches take the client's route: with the proxy running, through the stand-in
// core's mixed port (which counts what it forwards), except to this machine's loopback.

#include "common/script/javascript.h"
#include "core/core_service.h"
#include "support/async.h"
#include "support/local_http_server.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace app {
namespace {

class ScriptFetchRouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_web.routes().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello", "text/plain");
        });
        m_web.start();
        test::await(m_lib.init());
        CoreService::Options options;
        options.corePath = QStringLiteral(CORE_BINARY);
        m_service = std::make_unique<CoreService>(
            QStringLiteral("lumeri_fetch_%1").arg(QCoreApplication::applicationPid() % 10000),
            options, m_lib);
        test::await(m_service->ready());
        test::await(m_service->start());
        ASSERT_TRUE(
            test::await(m_service->init(InitParams{m_dir.path(), 10}, QStringLiteral("k"))));
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        m_mixedPort = probe.serverPort();
        probe.close();
        const QString path = m_dir.filePath(QStringLiteral("runtime.yaml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("mixed-port: %1\nrules: [\"MATCH,DIRECT\"]\n")
                       .arg(m_mixedPort)
                       .toUtf8());
        file.close();
        ASSERT_EQ(test::await(m_service->setupConfig(SetupParams{{}, QString(), path})), QString());
        ASSERT_TRUE(test::await(m_service->startListener()));
    }

    void TearDown() override {
        setScriptFetchProxyReader({});
        test::await(m_service->destroy());
    }

    // What the core has forwarded so far, both ways.
    int64_t forwarded() {
        const Json totals = parseJson(test::await(m_service->getTotalTraffic(false)).toUtf8());
        return totals.value("up", int64_t(0)) + totals.value("down", int64_t(0));
    }

    // The answer of a fetch of /hello at the host.
    QString fetchHello(const char* host) {
        Json config = Json::object();
        const QString script = QStringLiteral("async function main(c) {\n"
                                              "  const r = await fetch('http://%1:%2/hello');\n"
                                              "  c.answer = await r.text();\n  return c;\n}\n")
                                   .arg(QLatin1String(host))
                                   .arg(m_web.port());
        const Json out = test::await(handleEvaluate(script, config));
        return toQ(out.value("answer", std::string()));
    }

    QTemporaryDir m_dir;
    test::LocalHttpServer m_web;
    IpcHost m_lib;
    std::unique_ptr<CoreService> m_service;
    quint16 m_mixedPort = 0;
};

TEST_F(ScriptFetchRouteTest, FetchesGoThroughTheRunningProxyButNotToLoopback) {
    // No route handed (the proxy stopped): direct. 0.0.0.0 reaches this machine without being
    // a loopback address, so it stands for an outside host.
    EXPECT_EQ(fetchHello("0.0.0.0"), "hello");
    EXPECT_EQ(forwarded(), 0);

    const int port = m_mixedPort;
    setScriptFetchProxyReader([port] { return std::optional<int>(port); });
    EXPECT_EQ(fetchHello("0.0.0.0"), "hello");
    const int64_t proxied = forwarded();
    EXPECT_GT(proxied, 0);

    // Loopback stays direct while the proxy runs.
    EXPECT_EQ(fetchHello("127.0.0.1"), "hello");
    EXPECT_EQ(fetchHello("localhost"), "hello");
    EXPECT_EQ(forwarded(), proxied);
}

} // namespace
} // namespace app
