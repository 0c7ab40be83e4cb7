// The core channel end to end: the client's core service against the real stand-in core process
// over the real socket, the mixed port carrying real loopback traffic, and the core started
// through a real helper process.

#include "common/log/common_print.h"
#include "core/core_digest.h"
#include "core/core_service.h"
#include "support/async.h"
#include "support/chinese_texts.h"
#include "support/files.h"
#include "support/local_http_server.h"
#include "support/log_lines.h"
#include "support/manual_timer_source.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace app {
namespace {

using namespace std::chrono_literals;

using test::runUntil;

QString coreDigest() {
    QFile file(QStringLiteral(CORE_BINARY));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

quint16 unusedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Writes the parts in turn on one connection to 127.0.0.1:port and gives all that came back
// until the peer closed.
QByteArray exchange(quint16 port, const QList<QByteArray>& parts) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000)) {
        return {};
    }
    for (const QByteArray& part : parts) {
        socket.write(part);
        socket.waitForBytesWritten(5000);
    }
    QByteArray received;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000)) {
        received += socket.readAll();
    }
    return received + socket.readAll();
}

Json parsed(const QString& text) {
    return parseJson(text.toStdString());
}

class CoreChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        test::await(m_lib.init());
        m_service = makeService(nullptr);
        test::await(m_service->ready());
    }

    void TearDown() override {
        if (m_service) {
            test::await(m_service->destroy());
            m_service.reset();
        }
    }

    std::unique_ptr<CoreService> makeService(std::shared_ptr<HelperHubClient> helper) {
        CoreService::Options options;
        options.corePath = QStringLiteral(CORE_BINARY);
        options.helper = std::move(helper);
        // The helper the tests start runs as this user.
        options.helperUser = ::geteuid();
        options.onEvent = [this](const CoreEvent& event) { m_events.push_back(event); };
        auto service = std::make_unique<CoreService>(
            QStringLiteral("lumeri_%1").arg(QCoreApplication::applicationPid() % 10000), options,
            m_lib);
        return service;
    }

    bool sawEvent(CoreEventType type) const {
        return std::any_of(m_events.begin(), m_events.end(),
                           [type](const CoreEvent& event) { return event.type == type; });
    }

    // A runtime configuration with a proxy on a live listener, one on a closed port and a group.
    QString writeRuntimeConfig(quint16 mixedPort, quint16 livePort, quint16 closedPort) {
        const QString path = m_home.filePath(QStringLiteral("runtime.yaml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("mixed-port: %1\n"
                           "allow-lan: false\n"
                           "profile:\n  store-selected: false\n"
                           "dns:\n  nameserver:\n    - system://\n"
                           "proxies:\n"
                           "  - {name: live, type: ss, server: 127.0.0.1, port: %2, cipher: "
                           "aes-128-gcm, password: secret}\n"
                           "  - {name: closed, type: ss, server: 127.0.0.1, port: %3, cipher: "
                           "aes-128-gcm, password: secret}\n"
                           "proxy-groups:\n"
                           "  - {name: Proxy, type: select, proxies: [live, closed, DIRECT]}\n"
                           "  - {name: Auto, type: url-test, proxies: [live], "
                           "manual-health-check: true}\n"
                           "rules:\n  - MATCH,Proxy\n")
                .arg(mixedPort)
                .arg(livePort)
                .arg(closedPort)
                .toUtf8());
        return path;
    }

    QTemporaryDir m_home;
    IpcHost m_lib;
    std::unique_ptr<CoreService> m_service;
    std::vector<CoreEvent> m_events;
};

TEST_F(CoreChannelTest, ConfiguresTheCoreAndCarriesTrafficThroughItsMixedPort) {
    test::await(m_service->start());
    ASSERT_TRUE(m_service->childPid().has_value());
    EXPECT_FALSE(test::await(m_service->isInit()));
    EXPECT_TRUE(test::await(m_service->init(InitParams{m_home.path(), 10}, QStringLiteral("key"))));
    EXPECT_TRUE(test::await(m_service->isInit()));

    QTcpServer live;
    ASSERT_TRUE(live.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = unusedLoopbackPort();
    const quint16 mixedPort = unusedLoopbackPort();
    const QString config = writeRuntimeConfig(mixedPort, live.serverPort(), closedPort);
    EXPECT_EQ(test::await(m_service->setupConfig(
                  SetupParams{{{QStringLiteral("Proxy"), QStringLiteral("live")}},
                              QStringLiteral("http://127.0.0.1/ping"),
                              config})),
              QString());

    ProxiesData proxies = test::await(m_service->getProxies());
    EXPECT_TRUE(proxies.all.contains(QStringLiteral("Proxy")));
    EXPECT_EQ(proxies.proxies.json()["Proxy"]["now"], "live");
    EXPECT_EQ(test::await(m_service->changeProxy(
                  ChangeProxyParams{QStringLiteral("Proxy"), QStringLiteral("closed")})),
              QString());
    proxies = test::await(m_service->getProxies());
    EXPECT_EQ(proxies.proxies.json()["Proxy"]["now"], "closed");
    // A selection the group does not hold is refused with the core's text.
    EXPECT_FALSE(test::await(m_service->changeProxy(ChangeProxyParams{QStringLiteral("Proxy"),
                                                                      QStringLiteral("nowhere")}))
                     .isEmpty());

    const Json reached = parsed(
        test::await(m_service->asyncTestDelay(QStringLiteral("http://t"), QStringLiteral("live"))));
    EXPECT_EQ(reached["name"], "live");
    ASSERT_TRUE(reached["value"].is_number_integer());
    EXPECT_GT(reached["value"].get<int>(), 0);
    const Json missed = parsed(test::await(
        m_service->asyncTestDelay(QStringLiteral("http://t"), QStringLiteral("closed"))));
    EXPECT_EQ(missed["value"], -1);
    EXPECT_TRUE(runUntil([&] { return sawEvent(CoreEventType::delay); }));

    m_service->startLog();
    ASSERT_TRUE(test::await(m_service->startListener()));

    test::LocalHttpServer web;
    web.routes().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(4096, 'x'), "text/plain");
    });
    web.start();
    // Plain HTTP proxying, and SOCKS5 CONNECT by host name, each a real request to the server.
    const QByteArray get = QStringLiteral("GET /hello HTTP/1.1\r\nHost: 127.0.0.1:%1\r\n"
                                          "Connection: close\r\n\r\n")
                               .arg(web.port())
                               .toUtf8();
    const QByteArray viaHttp = exchange(
        mixedPort, {QStringLiteral("GET http://127.0.0.1:%1/hello HTTP/1.1\r\n"
                                   "Host: 127.0.0.1:%1\r\nProxy-Connection: keep-alive\r\n\r\n")
                        .arg(web.port())
                        .toUtf8()});
    EXPECT_TRUE(viaHttp.startsWith("HTTP/1.1 200")) << viaHttp.left(200).toStdString();
    EXPECT_TRUE(viaHttp.endsWith(QByteArray(4096, 'x')));
    QByteArray socksRequest = QByteArray::fromHex("050100") + QByteArray::fromHex("05010003") +
                              char(9) + QByteArray("localhost");
    socksRequest.append(char(web.port() >> 8)).append(char(web.port() & 0xff));
    const QByteArray viaSocks = exchange(mixedPort, {socksRequest, get});
    EXPECT_TRUE(viaSocks.startsWith(QByteArray::fromHex("0500") + QByteArray::fromHex("05000001")))
        << viaSocks.left(20).toHex().toStdString();
    EXPECT_TRUE(viaSocks.endsWith(QByteArray(4096, 'x')));
    const Json total = parsed(test::await(m_service->getTotalTraffic(false)));
    EXPECT_GE(total["down"].get<int64_t>(), 2 * 4096);
    EXPECT_GT(total["up"].get<int64_t>(), 0);

    // A tunnel that stays open is listed among the connections.
    QTcpSocket tunnel;
    tunnel.connectToHost(QHostAddress::LocalHost, mixedPort);
    ASSERT_TRUE(tunnel.waitForConnected(5000));
    tunnel.write(QStringLiteral("CONNECT 127.0.0.1:%1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
                     .arg(live.serverPort())
                     .toUtf8());
    ASSERT_TRUE(tunnel.waitForReadyRead(5000));
    EXPECT_TRUE(tunnel.readAll().startsWith("HTTP/1.1 200"));
    const Json connections = parsed(test::await(m_service->getConnections()));
    const auto listed = std::find_if(connections["connections"].begin(),
                                     connections["connections"].end(), [&](const Json& info) {
                                         return info["metadata"]["destinationPort"] ==
                                                std::to_string(live.serverPort());
                                     });
    ASSERT_NE(listed, connections["connections"].end());
    EXPECT_NO_THROW(fromJsonValue<TrackerInfo>(*listed));
    EXPECT_TRUE(
        runUntil([&] { return sawEvent(CoreEventType::request) && sawEvent(CoreEventType::log); }));
    EXPECT_TRUE(test::await(m_service->closeConnections()));
}

TEST_F(CoreChannelTest, ReadsConfigurationsAndReportsErrorsOfTheCore) {
    test::speakChinese();
    test::await(m_service->start());
    const QString profile = m_home.filePath(QStringLiteral("profile.yaml"));
    QFile file(profile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("proxies: []\nrules:\n  - MATCH,DIRECT\nmixed-port: 7890\n");
    file.close();
    const Result<Json> read = test::await(m_service->getConfig(profile));
    ASSERT_TRUE(read.isSuccess());
    EXPECT_EQ(read.data->at("rule"), Json::array({"MATCH,DIRECT"}));
    EXPECT_FALSE(read.data->contains("rules"));

    const Result<Json> missing =
        test::await(m_service->getConfig(m_home.filePath(QStringLiteral("none.yaml"))));
    EXPECT_FALSE(missing.isSuccess());
    EXPECT_EQ(missing.message, QStringLiteral("代理核心操作失败，请稍后重试"));

    EXPECT_EQ(test::await(m_service->validateConfigData(QStringLiteral("a: 1\n"))), QString());
    EXPECT_FALSE(test::await(m_service->validateConfigData(QStringLiteral("a: [1\n"))).isEmpty());
    // The core is not configured yet: the update says so without failing.
    EXPECT_EQ(test::await(m_service->updateConfig(UpdateParams{})),
              QStringLiteral("core configuration is not ready"));
    EXPECT_GT(test::await(m_service->getMemory()).toLongLong(), 0);
}

TEST_F(CoreChannelTest, AKilledCoreEndsPendingRequestsAndALaterStartConnectsAgain) {
    test::await(m_service->start());
    const qint64 pid = *m_service->childPid();
    // The log subscription that every start sends is answered first.
    ASSERT_TRUE(runUntil([&] { return m_service->openRequestCount() == 0; }));
    // A stopped core cannot answer: the request stays pending until the kill.
    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
    QCoro::Task<bool> request = m_service->isInit();
    ASSERT_TRUE(runUntil([&] { return m_service->openRequestCount() == 1; }, 2s));
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    // No result, long before the request's own 12 s limit.
    EXPECT_FALSE(test::await(std::move(request)));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(m_service->completer().isCompleted());
    EXPECT_TRUE(runUntil([&] { return sawEvent(CoreEventType::crash); }));
    EXPECT_TRUE(runUntil([&] { return !m_service->childPid(); }));

    test::await(m_service->start());
    EXPECT_TRUE(m_service->completer().isCompleted());
    EXPECT_FALSE(test::await(m_service->isInit()));
}

TEST_F(CoreChannelTest, AnswersInTimeLeaveNoTimerBehindAndAnUnansweredRequestEndsAtItsLimit) {
    test::ManualTimerSource timers;
    test::await(m_service->destroy());
    CoreService::Options options;
    options.corePath = QStringLiteral(CORE_BINARY);
    options.timers = &timers;
    m_service = std::make_unique<CoreService>(
        QStringLiteral("lumeri_%1").arg(QCoreApplication::applicationPid() % 10000), options,
        m_lib);
    test::await(m_service->ready());
    test::await(m_service->start());
    ASSERT_TRUE(runUntil([&] { return m_service->openRequestCount() == 0; }));
    const size_t before = timers.pendingCount();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(test::await(m_service->isInit()));
    }
    EXPECT_EQ(timers.pendingCount(), before);

    // A stopped core cannot answer: the request gives nothing at its limit, and its entry stays
    // 300 ms longer for a late answer to be dropped against.
    const auto pid = pid_t(*m_service->childPid());
    const struct KillOnExit {
        pid_t pid;
        ~KillOnExit() { ::kill(pid, SIGKILL); }
    } stopped{pid};
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    QCoro::Task<bool> request = m_service->isInit();
    ASSERT_TRUE(runUntil([&] { return m_service->openRequestCount() == 1; }, 2s));
    timers.advance(std::chrono::milliseconds(12000)); // getIsInit's limit
    EXPECT_FALSE(test::await(std::move(request)));
    EXPECT_EQ(m_service->openRequestCount(), 1u);
    timers.advance(std::chrono::milliseconds(300));
    EXPECT_EQ(m_service->openRequestCount(), 0u);
}

TEST_F(CoreChannelTest, ASecondClientIsRefusedWhileTheCoreIsConnected) {
    test::await(m_service->start());
    QLocalSocket intruder;
    intruder.connectToServer(m_lib.serverPath());
    ASSERT_TRUE(runUntil([&] { return intruder.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(intruder.bytesAvailable(), 0);
    EXPECT_TRUE(test::await(m_service->init(InitParams{m_home.path(), 10}, QStringLiteral("key"))));
}

// The system's interpreter: a version manager's shim found first on PATH can take seconds to start.
const QString kPython = QStringLiteral("/usr/bin/python3");

// A process of the same user on the core's socket: it connects and counts what it is sent until
// the channel closes on it.
const char* const kSquatter = R"(
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
print("connected", flush=True)
s.settimeout(20)
received = 0
try:
    while True:
        data = s.recv(65536)
        if not data:
            break
        received += len(data)
except OSError:
    pass
print(received, flush=True)
)";

// Before any start the squatter is refused; while a core of id not yet known is awaited (a
// helper's) it waits unadmitted and is dropped by the next start. Either way the core the client
// started gets the channel, with the secure-file key, and the squatter never reads a byte.
TEST_F(CoreChannelTest, AnotherProcessOnTheSocketNeverTakesTheCoresPlace) {
    for (const bool waitingEarlier : {false, true}) {
        SCOPED_TRACE(waitingEarlier ? "waiting earlier" : "before any start");
        if (waitingEarlier) {
            m_lib.expectPeer(std::nullopt);
        }
        QProcess squatter;
        squatter.start(kPython,
                       {QStringLiteral("-c"), QString::fromUtf8(kSquatter), m_lib.serverPath()});
        ASSERT_TRUE(squatter.waitForStarted());
        ASSERT_TRUE(runUntil([&] { return squatter.canReadLine(); }));
        EXPECT_EQ(squatter.readLine().trimmed(), "connected");
        runUntil([] { return false; }, 100ms);
        EXPECT_FALSE(m_service->completer().isCompleted());

        test::await(m_service->start());
        EXPECT_TRUE(m_service->childPid().has_value());
        EXPECT_TRUE(
            test::await(m_service->init(InitParams{m_home.path(), 10}, QStringLiteral("key"))));
        ASSERT_TRUE(runUntil([&] { return squatter.state() == QProcess::NotRunning; }));
        EXPECT_EQ(squatter.readAll().trimmed(), "0");
        EXPECT_TRUE(test::await(m_service->shutdown(true)));
    }
}

TEST_F(CoreChannelTest, ACoreThatCannotStartOrExitsBeforeConnectingFailsTheStart) {
    // A "core" that prints, leaves its last line without a line feed, and exits.
    const QString script = m_home.filePath(QStringLiteral("quitter.sh"));
    test::putProgram(script,
                     "#!/bin/sh\nprintf 'first line\\nlast words password=hunter2'\nexit 3\n");

    struct Case {
        QString corePath;
        QString error;
        QStringList logLines;
    };
    const std::vector<Case> cases = {
        {m_home.filePath(QStringLiteral("missing-core")),
         QStringLiteral("Unable to start the core process"),
         {QStringLiteral("Failed to start core process: ")}},
        {script,
         QStringLiteral("Core failed to connect within 12 seconds"),
         {QStringLiteral("Core exited before IPC connection with code 3"),
          QStringLiteral("[CORE stdout] first line"), QStringLiteral("[CORE stdout] last words")}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.corePath.toStdString());
        test::await(m_service->destroy());
        m_service.reset();
        CoreService::Options options;
        options.corePath = entry.corePath;
        m_service = std::make_unique<CoreService>(QStringLiteral("lumeri_9"), options, m_lib);
        test::await(m_service->ready());
        QElapsedTimer clock;
        clock.start();
        try {
            test::await(m_service->start());
            ADD_FAILURE() << "no error";
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), entry.error);
        }
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_FALSE(m_service->childPid());
        for (const QString& line : entry.logLines) {
            EXPECT_TRUE(runUntil([&] { return test::logged(line); }, 2s)) << line.toStdString();
        }
    }
    EXPECT_FALSE(test::logged(QStringLiteral("hunter2")));
}

TEST_F(CoreChannelTest, StartsTheCoreThroughARunningHelper) {
    QTemporaryDir helperDir;
    ASSERT_TRUE(helperDir.isValid());
    const QString tokenPath = helperDir.filePath(QStringLiteral("hub-token"));
    const QString token = loadOrCreateHelperToken(tokenPath);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(tokenPath).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(loadOrCreateHelperToken(tokenPath), token);

    const quint16 port = unusedLoopbackPort();
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HELPER_TEST_PORT"), QString::number(port));
    environment.insert(QStringLiteral("HELPER_TEST_DIR"), helperDir.path());
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral(HELPER_BINARY), {});
    ASSERT_TRUE(helper.waitForStarted());

    auto hub =
        std::make_shared<HelperHubClient>(HelperHubClient::Settings{port, coreDigest(), token});
    ASSERT_TRUE(runUntil([&] { return test::await(hub->ping()); }));
    // Another digest, or no secret, is not the helper this client may use.
    HelperHubClient stranger({port, QString(64, QLatin1Char('0')), std::nullopt});
    EXPECT_FALSE(test::await(stranger.ping()));
    EXPECT_FALSE(test::await(stranger.startCore(QStringLiteral(CORE_BINARY), QStringLiteral("x"))));

    test::await(m_service->destroy());
    m_service = makeService(hub);
    test::await(m_service->ready());
    test::await(m_service->start());
    EXPECT_TRUE(m_service->completer().isCompleted());
    EXPECT_FALSE(m_service->childPid().has_value());
    EXPECT_TRUE(test::await(m_service->init(InitParams{m_home.path(), 10}, QStringLiteral("key"))));
    EXPECT_TRUE(test::await(hub->coreLogs()).contains(QStringLiteral("core started")));

    EXPECT_TRUE(test::await(m_service->shutdown(true)));
    EXPECT_TRUE(runUntil([&] { return sawEvent(CoreEventType::crash); }));
    // The hub's clients go first, so that no open connection holds the helper's stop.
    test::await(m_service->destroy());
    m_service.reset();
    hub.reset();
    helper.terminate();
    EXPECT_TRUE(helper.waitForFinished(15000));
}

// A process of the same user that connects again and again: it counts every byte it is sent and
// prints the total when its time is up.
const char* const kPersistentSquatter = R"(
import socket, sys, time
path, end = sys.argv[1], time.time() + float(sys.argv[2])
received, announced = 0, False
while time.time() < end:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(path)
    except OSError:
        s.close()
        time.sleep(0.01)
        continue
    if not announced:
        print("connected", flush=True)
        announced = True
    s.settimeout(0.1)
    try:
        while time.time() < end:
            try:
                data = s.recv(65536)
            except socket.timeout:
                continue
            if not data:
                break
            received += len(data)
    except OSError:
        pass
    s.close()
print(received, flush=True)
)";

// A helper's hub played by the test that starts the stand-in core for real, a little after the
// request came (as a hub that copies and checks the file does), and names it in its answer. It
// proves the caller secret with `secret`: a hub that holds another one (or none) is any program
// that took the port. It keeps what callers sent it.
class SpawningHub {
public:
    explicit SpawningHub(std::optional<QByteArray> secret = QByteArray("secret"))
        : m_secret(std::move(secret)) {
        m_server.routes().Get("/ping",
                              [this](const httplib::Request& request, httplib::Response& answer) {
                                  heard(request);
                                  prove(request, answer, "ping", coreDigest().toUtf8());
                                  answer.set_content(coreDigest().toStdString(), "text/plain");
                              });
        m_server.routes().Post(
            "/start", [this](const httplib::Request& request, httplib::Response& answer) {
                heard(request);
                const Json body = Json::parse(request.body);
                std::this_thread::sleep_for(300ms);
                std::string program = body["path"].get<std::string>();
                std::string argument = body["arg"].get<std::string>();
                char* argv[] = {program.data(), argument.data(), nullptr};
                pid_t pid = 0;
                if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
                    answer.set_content("spawn failed", "text/plain");
                    return;
                }
                core = pid;
                answer.set_header("X-Core-Pid", std::to_string(pid));
                prove(request, answer, "start", QByteArray::number(pid));
                answer.set_content("", "text/plain");
            });
        m_server.routes().Post("/stop",
                               [this](const httplib::Request& request, httplib::Response& answer) {
                                   heard(request);
                                   end(SIGTERM);
                                   answer.set_content("", "text/plain");
                               });
        m_server.routes().Get("/logs",
                              [this](const httplib::Request& request, httplib::Response& answer) {
                                  heard(request);
                                  answer.set_content("", "text/plain");
                              });
        m_server.start();
    }
    ~SpawningHub() { end(SIGKILL); }

    void end(int signal) {
        if (const pid_t pid = core.exchange(0); pid > 0) {
            ::kill(pid, signal);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // A loaded machine may answer later than a user's would: these tests are about who is
    // admitted, not about the hub's speed.
    std::shared_ptr<HelperHubClient> client() const {
        return std::make_shared<HelperHubClient>(HelperHubClient::Settings{
            m_server.port(), coreDigest(), QStringLiteral("secret"), std::chrono::seconds(10)});
    }

    // The requests' paths, and each secret a caller presented.
    std::vector<std::string> paths() const {
        std::lock_guard lock(m_mutex);
        return m_paths;
    }
    std::vector<std::string> authorizations() const {
        std::lock_guard lock(m_mutex);
        return m_authorizations;
    }

    std::atomic<pid_t> core{0};

private:
    void heard(const httplib::Request& request) {
        std::lock_guard lock(m_mutex);
        m_paths.push_back(request.path);
        if (request.has_header("Authorization")) {
            m_authorizations.push_back(request.get_header_value("Authorization"));
        }
    }
    void prove(const httplib::Request& request, httplib::Response& answer, const char* route,
               const QByteArray& said) const {
        if (m_secret) {
            const QByteArray challenge = QByteArray::fromStdString(
                request.get_header_value(HelperHubClient::kChallengeHeader));
            answer.set_header(HelperHubClient::kProofHeader,
                              hubProof(*m_secret, route, challenge, said).toStdString());
        }
    }

    std::optional<QByteArray> m_secret;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_authorizations;
    test::LocalHttpServer m_server;
};

// On the helper road the client cannot know the core's id before the hub answers. A same-user
// process that keeps connecting meanwhile is held, never admitted, and refused once the answer
// names the core; after that core has gone it is refused too, so it never reads the secure-file
// key or a request meant for the next core.
TEST_F(CoreChannelTest, OnTheHelperRoadOnlyTheCoreTheHelperNamesIsAdmitted) {
    SpawningHub hub;
    test::await(m_service->destroy());
    m_service = makeService(hub.client());
    test::await(m_service->ready());

    QProcess squatter;
    squatter.start(kPython, {QStringLiteral("-c"), QString::fromUtf8(kPersistentSquatter),
                             m_lib.serverPath(), QStringLiteral("4")});
    ASSERT_TRUE(squatter.waitForStarted());
    ASSERT_TRUE(runUntil([&] { return squatter.canReadLine(); }));
    EXPECT_EQ(squatter.readLine().trimmed(), "connected");

    test::await(m_service->start());
    EXPECT_FALSE(m_service->childPid().has_value());
    EXPECT_TRUE(test::await(m_service->init(InitParams{m_home.path(), 10}, QStringLiteral("key"))));

    // The helper's core goes; the channel stays closed to everyone until the next start.
    hub.end(SIGKILL);
    ASSERT_TRUE(runUntil([&] { return sawEvent(CoreEventType::crash); }));
    EXPECT_FALSE(m_service->completer().isCompleted());
    auto late = m_service->init(InitParams{m_home.path(), 10}, QStringLiteral("key"));
    runUntil([] { return false; }, 1s);
    EXPECT_FALSE(m_service->completer().isCompleted());

    ASSERT_TRUE(runUntil([&] { return squatter.state() == QProcess::NotRunning; }, 10s));
    EXPECT_EQ(squatter.readAll().trimmed(), "0");
    test::await(m_service->shutdown(false));
    try {
        EXPECT_FALSE(test::await(std::move(late)));
    } catch (const std::exception&) {
        // Ended by the shutdown either way: never answered by the squatter.
    }
}

// Any local program may take the hub's port while no helper runs. One that answers ping with the
// core's (public) digest but cannot prove the caller secret never receives the secret and never
// gets its process admitted: the core starts as the client's own child. One that holds the
// secret but names a process that does not run as the helper's user gets no admission either.
TEST_F(CoreChannelTest, AProgramOnTheHubsPortGetsNeitherTheSecretNorTheCore) {
    struct Case {
        const char* name;
        std::optional<QByteArray> secret;
        uint helperUser;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"no secret", std::nullopt, ::geteuid(), {"/ping"}},
        {"another secret", QByteArray("guessed"), ::geteuid(), {"/ping"}},
        {"a core of another user",
         QByteArray("secret"),
         ::geteuid() + 4242,
         {"/ping", "/ping", "/start", "/ping", "/stop"}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        SpawningHub hub(entry.secret);
        test::await(m_service->destroy());
        CoreService::Options options;
        options.corePath = QStringLiteral(CORE_BINARY);
        options.helper = hub.client();
        options.helperUser = entry.helperUser;
        m_service = std::make_unique<CoreService>(QStringLiteral("lumeri_71"), options, m_lib);
        test::await(m_service->ready());
        test::await(m_service->start());
        EXPECT_EQ(hub.paths(), entry.paths);
        // The core that took the channel is the client's own child, not the hub's process.
        ASSERT_TRUE(m_service->childPid().has_value());
        EXPECT_TRUE(
            test::await(m_service->init(InitParams{m_home.path(), 10}, QStringLiteral("key"))));
        test::await(m_service->destroy());
        m_service.reset();
        if (!entry.secret || *entry.secret != "secret") {
            EXPECT_TRUE(hub.authorizations().empty());
        }
        m_service = makeService(nullptr);
        test::await(m_service->ready());
    }
}

// A core whose starter is killed outright, with its channel still held open at the other end,
// ends by itself instead of running on unseen.
TEST(StandInCore, EndsWhenTheProcessThatStartedItIsGone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QLocalServer server;
    ASSERT_TRUE(server.listen(dir.filePath(QStringLiteral("channel"))));
    // The shell starts the core and waits until its input closes; this test keeps the channel.
    QProcess starter;
    starter.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("\"$0\" \"$1\" >/dev/null 2>&1 & echo $!; read line"),
                   QStringLiteral(CORE_BINARY), server.fullServerName()});
    ASSERT_TRUE(runUntil([&] { return starter.canReadLine(); }, 10s));
    const pid_t core = pid_t(starter.readLine().trimmed().toLongLong());
    ASSERT_GT(core, 0);
    const struct KillOnExit {
        pid_t pid;
        ~KillOnExit() { ::kill(pid, SIGKILL); }
    } guard{core};
    ASSERT_TRUE(runUntil([&] { return server.hasPendingConnections(); }, 10s));
    std::unique_ptr<QLocalSocket> channel(server.nextPendingConnection());
    // The core is up and connected; its starter goes.
    starter.closeWriteChannel();
    ASSERT_TRUE(starter.waitForFinished(10'000));
    EXPECT_TRUE(runUntil([&] { return channel->state() == QLocalSocket::UnconnectedState; }, 5s))
        << "the orphaned core still holds its channel";
}

} // namespace
} // namespace app
