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
const QString kSecret = QStringLiteral("caller-secret-0123");

// How the hub answers a challenge.
enum class Proof { right, none, wrongSecret, otherChallenge, pingOnly };

// A hub that answers every route with the status and body the test sets, proves the secret as
// the test says, and keeps what the requests carried.
class HelperHubClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            m_paths.push_back(request.path);
            if (request.has_header("Authorization")) {
                m_authorizations.push_back(request.get_header_value("Authorization"));
            }
            const bool ping = request.path == "/ping";
            if (!ping) {
                m_lastBody = request.body;
                m_lastContentType = request.get_header_value("Content-Type");
            }
            const std::string& body = ping ? m_pingBody : m_body;
            response.status = ping ? m_pingStatus : m_status;
            response.set_content(body, "text/plain");
            if (!m_corePid.empty() && !ping) {
                response.set_header("X-Core-Pid", m_corePid);
            }
            const QByteArray challenge =
                QByteArray::fromStdString(request.get_header_value("X-Hub-Challenge"));
            const QByteArray said =
                QByteArray::fromStdString(request.path == "/start" ? m_corePid : body);
            const char* route = request.path == "/start" ? "start" : "ping";
            QByteArray proof;
            switch (m_proof) {
            case Proof::pingOnly:
                if (request.path == "/start") {
                    break;
                }
                [[fallthrough]];
            case Proof::right:
                proof = hubProof(kSecret.toUtf8(), route, challenge, said);
                break;
            case Proof::wrongSecret:
                proof = hubProof("another-secret-456", route, challenge, said);
                break;
            case Proof::otherChallenge:
                proof = hubProof(kSecret.toUtf8(), route, m_previousChallenge, said);
                break;
            case Proof::none:
                break;
            }
            m_previousChallenge = challenge;
            if (!proof.isEmpty()) {
                response.set_header("X-Hub-Proof", proof.toStdString());
            }
        };
        m_server.routes().Get(".*", answer);
        m_server.routes().Post(".*", answer);
        m_server.start();
    }

    // How the routes but ping answer, and how the hub proves itself.
    void respond(int status, std::string body, std::string corePid = "4242",
                 Proof proof = Proof::right) {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_body = std::move(body);
        m_corePid = std::move(corePid);
        m_proof = proof;
    }
    void respondToPing(int status, std::string body, Proof proof) {
        std::lock_guard lock(m_mutex);
        m_pingStatus = status;
        m_pingBody = std::move(body);
        m_proof = proof;
    }

    HelperHubClient client(std::optional<QString> token = kSecret) {
        return HelperHubClient({m_server.port(), kDigest, std::move(token)});
    }

    std::vector<std::string> authorizations() {
        std::lock_guard lock(m_mutex);
        return m_authorizations;
    }
    std::vector<std::string> takePaths() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_paths, {});
    }

    test::LocalHttpServer m_server;
    std::mutex m_mutex;
    int m_status = 200;
    std::string m_body;
    int m_pingStatus = 200;
    std::string m_pingBody = kDigest.toStdString();
    std::string m_corePid;
    Proof m_proof = Proof::right;
    QByteArray m_previousChallenge = "0";
    std::vector<std::string> m_paths;
    std::vector<std::string> m_authorizations;
    std::string m_lastBody;
    std::string m_lastContentType;
};

// The proof as the hub's side computes it, checked against Python's hmac module:
//   hmac.new(secret, route + b"\n" + challenge + b"\n" + answer, hashlib.sha256).hexdigest()
TEST(HubProof, IsTheKeyedDigestOfRouteChallengeAndAnswer) {
    EXPECT_EQ(hubProof("caller-secret-0123", "ping", QByteArray(64, '0'), QByteArray(64, 'a')),
              "c48e40bb5deeb6959c7507074c07f1f97c78f3e4f74ac577fcf6dfa328b12de9");
    EXPECT_EQ(hubProof("caller-secret-0123", "start", "c0ffee", "4242"),
              "746db7dcd4a3934af7dbedb67306336fab6307866e8ab9fd8562f3871cba9717");
}

TEST_F(HelperHubClientTest, PingAcceptsOnlyTheExpectedDigestWithTheProofOfTheSecret) {
    struct Case {
        int status;
        std::string body;
        Proof proof;
        bool expected;
    };
    const std::string digest = kDigest.toStdString();
    const std::vector<Case> cases = {
        {200, digest, Proof::right, true},
        {200, digest + "\n", Proof::right, false},
        {200, std::string(64, 'b'), Proof::right, false},
        {204, "", Proof::right, false},
        {500, digest, Proof::right, false},
        // Anything else that listens on the port: it knows the public digest, not the secret.
        {200, digest, Proof::none, false},
        {200, digest, Proof::wrongSecret, false},
        // A proof seen before (another caller's, replayed) is not one for this challenge.
        {200, digest, Proof::otherChallenge, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.body + " " + std::to_string(entry.status) + " " +
                     std::to_string(int(entry.proof)));
        respondToPing(entry.status, entry.body, entry.proof);
        HelperHubClient hub = client();
        EXPECT_EQ(test::await(hub.ping()), entry.expected);
    }
    // Without the secret no hub can be told from another.
    respondToPing(200, digest, Proof::right);
    EXPECT_FALSE(test::await(client(std::nullopt).ping()));
    // Ping carries no secret.
    EXPECT_TRUE(authorizations().empty());
}

TEST_F(HelperHubClientTest, StartAndStopSucceedOnlyWithAnEmptyAnswer) {
    HelperHubClient hub = client();
    respond(200, "");
    EXPECT_EQ(test::await(hub.startCore(QStringLiteral("/opt/core"), QStringLiteral("pipe"))),
              std::optional<qint64>(4242));
    EXPECT_EQ(authorizations(), std::vector<std::string>{"Bearer caller-secret-0123"});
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

// A program on the hub's port that cannot prove the secret: no call sends it the secret, and no
// start it answers names a process to admit. A start whose answer alone lacks the proof (the
// hub changed between the ping and the start) names none either.
TEST_F(HelperHubClientTest, AHubThatCannotProveTheSecretNeverReceivesIt) {
    for (const Proof proof : {Proof::none, Proof::wrongSecret, Proof::otherChallenge}) {
        SCOPED_TRACE(int(proof));
        respond(200, "", "4242", proof);
        HelperHubClient hub = client();
        takePaths();
        EXPECT_FALSE(test::await(hub.startCore(QStringLiteral("/opt/core"), QStringLiteral("p"))));
        EXPECT_FALSE(test::await(hub.stopCore()));
        EXPECT_EQ(test::await(hub.coreLogs()), QString());
        EXPECT_EQ(takePaths(), (std::vector<std::string>{"/ping", "/ping", "/ping"}));
    }
    EXPECT_TRUE(authorizations().empty());

    // The hub proved itself at the ping, but the start's answer does not prove the process it
    // names for the start's own challenge: no process is admitted.
    respond(200, "", "4242", Proof::pingOnly);
    HelperHubClient hub = client();
    EXPECT_FALSE(test::await(hub.startCore(QStringLiteral("/opt/core"), QStringLiteral("p"))));
    EXPECT_EQ(takePaths(), (std::vector<std::string>{"/ping", "/start"}));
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
