#include "core/helper_hub_client.h"
#include "support/async.h"
#include "support/local_http_server.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace app {
namespace {

const QString kDigest = QString(64, QLatin1Char('a'));

// A hub that answers every route with the status and body the test sets, and keeps what the
// last request carried.
class HelperHubClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            m_lastAuthorization = request.get_header_value("Authorization");
            m_lastBody = request.body;
            m_lastContentType = request.get_header_value("Content-Type");
            response.status = m_status;
            response.set_content(m_body, "text/plain");
            if (!m_corePid.empty()) {
                response.set_header("X-Core-Pid", m_corePid);
            }
        };
        m_server.routes().Get(".*", answer);
        m_server.routes().Post(".*", answer);
        m_server.start();
    }

    void respond(int status, std::string body, std::string corePid = "4242") {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_body = std::move(body);
        m_corePid = std::move(corePid);
    }

    HelperHubClient client(std::optional<QString> token = QStringLiteral("caller-secret-0123")) {
        return HelperHubClient({m_server.port(), kDigest, std::move(token)});
    }

    test::LocalHttpServer m_server;
    std::mutex m_mutex;
    int m_status = 200;
    std::string m_body;
    std::string m_corePid;
    std::string m_lastAuthorization;
    std::string m_lastBody;
    std::string m_lastContentType;
};

TEST_F(HelperHubClientTest, PingAcceptsOnlyTheExpectedDigest) {
    struct Case {
        int status;
        std::string body;
        bool expected;
    };
    const std::vector<Case> cases = {
        {200, kDigest.toStdString(), true},  {200, kDigest.toStdString() + "\n", false},
        {200, std::string(64, 'b'), false},  {204, "", false},
        {500, kDigest.toStdString(), false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.body + " " + std::to_string(entry.status));
        respond(entry.status, entry.body);
        HelperHubClient hub = client();
        EXPECT_EQ(test::await(hub.ping()), entry.expected);
    }
    // Ping carries no secret.
    EXPECT_EQ(m_lastAuthorization, "");
}

TEST_F(HelperHubClientTest, StartAndStopSucceedOnlyWithAnEmptyAnswer) {
    HelperHubClient hub = client();
    respond(200, "");
    EXPECT_EQ(test::await(hub.startCore(QStringLiteral("/opt/core"), QStringLiteral("pipe"))),
              std::optional<qint64>(4242));
    EXPECT_EQ(m_lastAuthorization, "Bearer caller-secret-0123");
    EXPECT_EQ(m_lastContentType, "application/json");
    EXPECT_EQ(Json::parse(m_lastBody), Json::parse(R"({"path":"/opt/core","arg":"pipe"})"));
    EXPECT_TRUE(test::await(hub.stopCore()));
    respond(200, "The SHA256 hash of the program requesting execution is: x.");
    EXPECT_FALSE(test::await(hub.startCore(QStringLiteral("/opt/core"), QStringLiteral("pipe"))));
    EXPECT_FALSE(test::await(hub.stopCore()));
    respond(403, "");
    EXPECT_FALSE(test::await(hub.stopCore()));
    // A start that does not name the process it made cannot say which peer to admit.
    for (const std::string pid : {"", "0", "-3", "12x", "99999999999999999999"}) {
        SCOPED_TRACE(pid);
        respond(200, "", pid);
        EXPECT_FALSE(
            test::await(hub.startCore(QStringLiteral("/opt/core"), QStringLiteral("pipe"))));
    }
}

TEST_F(HelperHubClientTest, LogsKeepTheirTailAndFailuresGiveNothing) {
    HelperHubClient hub = client();
    respond(200, std::string(40000 - 5, 'x') + "tail!");
    const QString logs = test::await(hub.coreLogs());
    EXPECT_EQ(logs.size(), HelperHubClient::kMaxLogCharacters);
    EXPECT_TRUE(logs.endsWith(QStringLiteral("tail!")));
    respond(500, "broken");
    EXPECT_EQ(test::await(hub.coreLogs()), QString());
    m_server.stop();
    EXPECT_FALSE(test::await(hub.ping()));
    EXPECT_EQ(test::await(hub.coreLogs()), QString());
}

// A hub whose answer head says 200 but whose body is cut, never comes or never ends: none of it
// counts as an answer.
TEST(HelperHubClientBrokenAnswers, ACutLateOrEndlessAnswerIsAFailure) {
    struct Case {
        const char* name;
        QByteArray sent;
        bool close;
    };
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
    const Case cases[] = {
        {"cut", head + "Content-Length: 10\r\n\r\n", true},
        {"late", head + "Content-Length: 5\r\n\r\n", false},
        {"endless", head + "Content-Length: 4194304\r\n\r\n" + QByteArray(2 << 20, 'x'), false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        QTcpServer hub;
        ASSERT_TRUE(hub.listen(QHostAddress::LocalHost));
        std::vector<std::unique_ptr<QTcpSocket>> peers;
        QObject::connect(&hub, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* socket = hub.nextPendingConnection()) {
                peers.emplace_back(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &entry] {
                    if (!socket->readAll().contains("\r\n\r\n") ||
                        socket->property("answered").toBool()) {
                        return;
                    }
                    socket->setProperty("answered", true);
                    socket->write(entry.sent);
                    if (entry.close) {
                        socket->disconnectFromHost();
                    }
                });
            }
        });
        HelperHubClient client({hub.serverPort(), kDigest, QStringLiteral("caller-secret-0123"),
                                std::chrono::milliseconds(300)});
        EXPECT_FALSE(test::await(client.stopCore()));
        EXPECT_FALSE(test::await(client.startCore(QStringLiteral("/c"), QStringLiteral("p"))));
        EXPECT_EQ(test::await(client.coreLogs()), QString());
    }
}

TEST(HelperToken, IsCreatedPrivateAndReadBackButNeverTakenFromALooseFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("helper-token"));
    const QString token = loadOrCreateHelperToken(path);
    EXPECT_GE(token.size(), 16);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(loadOrCreateHelperToken(path), token);

    // Readable by others: it may have been seen, so a fresh secret replaces it.
    ::chmod(QFile::encodeName(path).constData(), 0644);
    const QString replaced = loadOrCreateHelperToken(path);
    EXPECT_NE(replaced, token);
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

} // namespace
} // namespace app
