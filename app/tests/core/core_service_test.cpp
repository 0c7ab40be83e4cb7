// The core service's protocol against a core played by the test itself over the real socket,
// with time limits on a clock the test moves.

#include "common/log/common_print.h"
#include "core/core_service.h"
#include "platform/local_socket_server.h"
#include "support/async.h"
#include "support/files.h"
#include "support/local_http_server.h"
#include "support/log_lines.h"
#include "support/manual_timer_source.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

namespace app {
namespace {

using namespace std::chrono_literals;

using test::runUntil;

// A core played by the test: it connects, collects the requests it reads, and answers what and
// when the test says.
class FakeCore {
public:
    void connectTo(const QString& path) {
        QObject::connect(&m_socket, &QLocalSocket::readyRead, [this] {
            for (const QByteArray& message : m_framer.feed(m_socket.readAll())) {
                requests.push_back(parseJson(message));
            }
        });
        m_socket.connectToServer(path);
    }
    void drop() { m_socket.abort(); }
    bool connected() const { return m_socket.state() == QLocalSocket::ConnectedState; }

    void sendRaw(const QByteArray& bytes) {
        m_socket.write(platform::LocalSocketServer::frameMessage(bytes));
        m_socket.flush();
    }
    void reply(const Json& request, Json data, int code = 0) {
        Json answer = Json::object();
        answer["method"] = request["method"];
        answer["data"] = std::move(data);
        answer["id"] = request["id"];
        answer["code"] = code;
        sendRaw(QByteArray::fromStdString(dumpJson(answer)));
    }
    void event(const Json& event, int code = 0) {
        Json answer = Json::object();
        answer["method"] = "message";
        answer["data"] = event;
        answer["id"] = "";
        answer["code"] = code;
        sendRaw(QByteArray::fromStdString(dumpJson(answer)));
    }

    std::vector<Json> requests;

private:
    QLocalSocket m_socket;
    platform::MessageFramer m_framer;
};

class CoreServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::await(m_lib.init());
        CoreService::Options options;
        options.corePath = QStringLiteral("/nonexistent/core");
        options.timers = &m_timers;
        options.onEvent = [this](const CoreEvent& event) { m_events.push_back(event); };
        m_service = std::make_unique<CoreService>(QStringLiteral("lumeri_42"), options, m_lib);
        test::await(m_service->ready());
    }

    void connectCore() {
        // The test plays the core itself.
        m_lib.expectPeer(::getpid());
        m_core = std::make_unique<FakeCore>();
        m_core->connectTo(m_lib.serverPath());
        ASSERT_TRUE(runUntil([&] { return m_service->completer().isCompleted(); }));
    }

    // Starts a request and waits until the core has read it.
    template <class T>
    QCoro::Task<T> sent(QCoro::Task<T> task) {
        const size_t before = m_core->requests.size();
        EXPECT_TRUE(runUntil([&] { return m_core->requests.size() > before; }));
        return task;
    }

    // The outcome of a task once the test clock has moved past every limit.
    template <class T>
    T afterLimits(QCoro::Task<T> task) {
        m_timers.advance(200s);
        return test::await(std::move(task));
    }

    // One catalogue request by its method name, its result dropped.
    QCoro::Task<void> callByName(std::string method) {
        if (method == "getProxies") {
            co_await m_service->getProxies();
        } else if (method == "setupConfig") {
            const SetupParams params;
            co_await m_service->setupConfig(params);
        } else if (method == "validateConfigData") {
            co_await m_service->validateConfigData({});
        } else if (method == "updateConfig") {
            const UpdateParams params;
            co_await m_service->updateConfig(params);
        } else if (method == "changeProxy") {
            const ChangeProxyParams params;
            co_await m_service->changeProxy(params);
        } else if (method == "updateGeoData") {
            co_await m_service->updateGeoData({});
        } else if (method == "deleteFile") {
            co_await m_service->deleteFile({});
        } else if (method == "getConfig") {
            co_await m_service->getConfig(QStringLiteral("/p"));
        } else if (method == "updateExternalProvider") {
            co_await m_service->updateExternalProvider({});
        } else if (method == "sideLoadExternalProvider") {
            co_await m_service->sideLoadExternalProvider({}, {});
        }
    }

    test::ManualTimerSource m_timers;
    IpcHost m_lib;
    std::unique_ptr<CoreService> m_service;
    std::unique_ptr<FakeCore> m_core;
    std::vector<CoreEvent> m_events;
};

TEST_F(CoreServiceTest, RequestsCarryTheirMethodDataAndAFreshId) {
    connectCore();
    auto first = sent(m_service->changeProxy({QStringLiteral("G"), QStringLiteral("P")}));
    auto second = sent(m_service->changeProxy({QStringLiteral("G"), QStringLiteral("Q")}));
    ASSERT_EQ(m_core->requests.size(), 2u);
    const Json& request = m_core->requests[0];
    EXPECT_EQ(request["method"], "changeProxy");
    EXPECT_EQ(parseJson(request["data"].get<std::string>()),
              Json::parse(R"({"group-name":"G","proxy-name":"P"})"));
    const std::string id = request["id"];
    EXPECT_TRUE(QString::fromStdString(id).contains(
        QRegularExpression(QStringLiteral("^changeProxy#\\d+[a-z]{8}$"))))
        << id;
    EXPECT_NE(m_core->requests[1]["id"], request["id"]);
    std::vector<std::string> keys;
    for (const auto& [key, value] : request.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"method", "data", "id"}));
    m_core->reply(m_core->requests[1], "");
    m_core->reply(request, "proxy not found");
    EXPECT_EQ(test::await(std::move(first)), QStringLiteral("proxy not found"));
    EXPECT_EQ(test::await(std::move(second)), QString());
}

TEST_F(CoreServiceTest, SilentCoreGivesEachRequestItsNoResultValue) {
    connectCore();
    EXPECT_FALSE(afterLimits(sent(m_service->isInit())));
    EXPECT_EQ(afterLimits(sent(m_service->getTraffic(false))), QString());
    const Json delay =
        parseJson(afterLimits(sent(m_service->asyncTestDelay(QStringLiteral("http://t"),
                                                             QStringLiteral("node"))))
                      .toStdString());
    EXPECT_EQ(delay, Json::parse(R"({"name":"node","url":"http://t","value":-1})"));

    // Requests whose callers would take silence for success fail instead.
    const std::vector<const char*> required = {"getProxies",
                                               "setupConfig",
                                               "validateConfigData",
                                               "updateConfig",
                                               "changeProxy",
                                               "updateGeoData",
                                               "deleteFile",
                                               "getConfig",
                                               "updateExternalProvider",
                                               "sideLoadExternalProvider"};
    for (const char* method : required) {
        SCOPED_TRACE(method);
        try {
            afterLimits(sent(callByName(method)));
            ADD_FAILURE() << "no error";
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Core %1 did not respond").arg(QLatin1String(method)));
        }
    }
}

TEST_F(CoreServiceTest, ARequestWithoutACoreGivesUpUnsentAfterTheConnectionWait) {
    auto request = m_service->getProxies();
    m_timers.advance(10s);
    EXPECT_THROW(test::await(std::move(request)), StateError);
    EXPECT_TRUE(test::logged(QStringLiteral("Invoke pre getProxies timeout")));
    connectCore();
    runUntil([] { return false; }, 100ms);
    EXPECT_TRUE(m_core->requests.empty());
}

TEST_F(CoreServiceTest, RepliesAreConvertedByKindAndCode) {
    connectCore();
    auto failing = sent(m_service->changeProxy(ChangeProxyParams{}));
    m_core->reply(m_core->requests.back(), "runtime error: invalid memory address", -1);
    try {
        test::await(std::move(failing));
        ADD_FAILURE() << "no error";
    } catch (const CoreActionFailure& error) {
        EXPECT_EQ(error.message(), QStringLiteral("代理核心暂时未准备完成，请稍后重试"));
    }
    auto config = sent(m_service->getConfig(QStringLiteral("/p")));
    m_core->reply(m_core->requests.back(), "yaml: bad", -1);
    const Result<Json> result = test::await(std::move(config));
    EXPECT_FALSE(result.isSuccess());
    EXPECT_EQ(result.message, QStringLiteral("代理核心操作失败，请稍后重试"));

    auto wrongKind = sent(m_service->isInit());
    m_core->reply(m_core->requests.back(), "true");
    EXPECT_THROW(test::await(std::move(wrongKind)), TypeError);

    auto nullData = sent(m_service->isInit());
    m_core->reply(m_core->requests.back(), nullptr);
    EXPECT_FALSE(test::await(std::move(nullData)));

    auto proxies = sent(m_service->getProxies());
    m_core->reply(m_core->requests.back(),
                  Json::parse(R"({"proxies":{"A":{"type":"Direct"}},"all":["A"]})"));
    EXPECT_EQ(test::await(std::move(proxies)).all, QStringList{QStringLiteral("A")});
}

TEST_F(CoreServiceTest, UnreadableMessagesAndBadEventsAreDropped) {
    connectCore();
    auto request = sent(m_service->isInit());
    const Json asked = m_core->requests.back();
    m_core->sendRaw("\xff\xfe not text");
    m_core->sendRaw("[1, 2]");
    Json unknownMethod = Json::object({{"method", "fly"}, {"data", true}, {"id", asked["id"]}});
    m_core->sendRaw(QByteArray::fromStdString(dumpJson(unknownMethod)));
    Json nullId = Json::object({{"method", "getIsInit"}, {"data", true}, {"id", nullptr}});
    m_core->sendRaw(QByteArray::fromStdString(dumpJson(nullId)));
    m_core->event(Json::object({{"type", "loaded"}, {"data", "refused"}}), -1);
    m_core->event(Json::object({{"type", "loaded"}, {"data", "provider"}}));
    ASSERT_TRUE(runUntil([&] { return !m_events.empty(); }));
    EXPECT_TRUE(test::logged(QStringLiteral("Failed to parse transport data")));
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0], (CoreEvent{CoreEventType::loaded, Json("provider")}));
    m_core->reply(asked, true);
    EXPECT_TRUE(test::await(std::move(request)));
}

TEST_F(CoreServiceTest, ADroppedChannelEndsRequestsAtOnceAndNeverReplaysThem) {
    connectCore();
    auto pending = sent(m_service->isInit());
    m_core->drop();
    EXPECT_FALSE(test::await(std::move(pending)));
    ASSERT_TRUE(runUntil([&] { return !m_events.empty(); }));
    EXPECT_EQ(m_events[0], (CoreEvent{CoreEventType::crash, Json("core done")}));

    // Sent while no core is connected, ended by the shutdown: the next core never sees it.
    auto waiting = m_service->invoke(ActionMethod::getIsInit, nullptr, std::nullopt);
    EXPECT_TRUE(test::await(m_service->shutdown(false)));
    EXPECT_FALSE(test::await(std::move(waiting)).has_value());
    connectCore();
    runUntil([] { return false; }, 100ms);
    EXPECT_TRUE(m_core->requests.empty());

    // A reply after the shutdown ended its request is dropped.
    auto late = sent(m_service->isInit());
    const Json asked = m_core->requests.back();
    EXPECT_TRUE(test::await(m_service->shutdown(false)));
    EXPECT_FALSE(test::await(std::move(late)));
    m_core->reply(asked, true);
    runUntil([] { return false; }, 50ms);
}

TEST_F(CoreServiceTest, TheSecureFileKeyTravelsOnlyInInitAndNeverReachesTheLog) {
    connectCore();
    const QString key = QStringLiteral("k3y-that-must-stay-secret");
    auto init = sent(m_service->init(InitParams{QStringLiteral("/home/dir"), 10}, key));
    const Json data = parseJson(m_core->requests.back()["data"].get<std::string>());
    EXPECT_EQ(
        data,
        Json::parse(
            R"({"home-dir":"/home/dir","version":10,"secure-file-key":"k3y-that-must-stay-secret"})"));
    m_core->sendRaw("not json " + key.toUtf8());
    m_core->reply(m_core->requests.back(), true);
    EXPECT_TRUE(test::await(std::move(init)));
    EXPECT_FALSE(test::logged(key));
}

// A helper's hub played by the test: ping answers its digest (held back while `holdPing` is set),
// start and stop succeed, and every call is counted.
class FakeHelperHub {
public:
    FakeHelperHub() {
        m_server.routes().Get("/ping", [this](const httplib::Request&, httplib::Response& answer) {
            ++pings;
            while (holdPing) {
                std::this_thread::sleep_for(5ms);
            }
            answer.set_content(kDigest.toStdString(), "text/plain");
        });
        m_server.routes().Post("/start",
                               [this](const httplib::Request&, httplib::Response& answer) {
                                   ++starts;
                                   answer.set_content("", "text/plain");
                               });
        m_server.routes().Post("/stop", [this](const httplib::Request&, httplib::Response& answer) {
            ++stops;
            answer.set_content("", "text/plain");
        });
        m_server.start();
    }
    ~FakeHelperHub() { holdPing = false; }

    std::shared_ptr<HelperHubClient> client() const {
        return std::make_shared<HelperHubClient>(HelperHubClient::Settings{
            m_server.port(), kDigest, QStringLiteral("caller-secret-0123")});
    }

    static inline const QString kDigest = QString(64, QLatin1Char('d'));
    std::atomic<bool> holdPing{false};
    std::atomic<int> pings{0};
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};

private:
    test::LocalHttpServer m_server; // last: stops before the counters go
};

// A helper whose core never calls back: the start is undone through the helper and reported as
// failed, without a second core started beside it.
TEST(CoreServiceHelperTest, AHelperStartWhoseCoreNeverConnectsIsRolledBack) {
    FakeHelperHub hub;
    test::ManualTimerSource timers;
    IpcHost lib;
    test::await(lib.init());
    CoreService::Options options;
    options.corePath = QStringLiteral("/nonexistent/core");
    options.timers = &timers;
    options.helper = hub.client();
    CoreService service(QStringLiteral("lumeri_43"), options, lib);
    test::await(service.ready());

    auto start = service.start();
    ASSERT_TRUE(runUntil([&] { return hub.starts == 1; }));
    runUntil([] { return false; }, 50ms);
    timers.advance(options.connectLimit + 1s);
    EXPECT_ANY_THROW(test::await(std::move(start)));
    EXPECT_EQ(hub.stops, 1);
    EXPECT_FALSE(service.completer().isCompleted());
}

// A service that goes while its start waits: the start ends with an error of its own and nothing
// of the service is touched after it went (AddressSanitizer watches).
TEST(CoreServiceLifetimeTest, AServiceDestroyedWhileItsStartWaitsEndsTheStart) {
    QTemporaryDir dir;
    const QString sleeper = dir.filePath(QStringLiteral("sleeper.sh"));
    test::putProgram(sleeper, "#!/bin/sh\nexec sleep 30\n");

    enum class Road { helperAnswer, helperCore, ownChild };
    for (const Road road : {Road::helperAnswer, Road::helperCore, Road::ownChild}) {
        SCOPED_TRACE(int(road));
        FakeHelperHub hub;
        hub.holdPing = road == Road::helperAnswer;
        test::ManualTimerSource timers;
        IpcHost lib;
        test::await(lib.init());
        CoreService::Options options;
        options.corePath = sleeper;
        options.timers = &timers;
        if (road != Road::ownChild) {
            options.helper = hub.client();
        }
        auto service = std::make_unique<CoreService>(QStringLiteral("lumeri_44"), options, lib);
        test::await(service->ready());
        auto start = service->start();
        switch (road) {
        case Road::helperAnswer:
            ASSERT_TRUE(runUntil([&] { return hub.pings == 1; }));
            break;
        case Road::helperCore:
            ASSERT_TRUE(runUntil([&] { return hub.starts == 1; }));
            break;
        case Road::ownChild:
            ASSERT_TRUE(runUntil([&] { return service->childPid().has_value(); }));
            break;
        }
        runUntil([] { return false; }, 50ms);
        service.reset();
        hub.holdPing = false;
        try {
            test::await(std::move(start));
            ADD_FAILURE() << "no error";
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("The core service is gone"));
        }
    }
}

TEST_F(CoreServiceTest, AShutdownThatWaitsForTheCoreResolvesAtOnceWithoutOne) {
    EXPECT_TRUE(test::await(m_service->shutdown(true)));

    // With a core connected it resolves when the core's disconnection is reported.
    connectCore();
    auto shutdown = m_service->shutdown(true);
    runUntil([] { return false; }, 50ms);
    m_core->drop();
    EXPECT_TRUE(test::await(std::move(shutdown)));
}

// A peer that sends thousands of unreadable messages gets one log line for the first and one
// with the count, not a line each.
TEST_F(CoreServiceTest, RepeatedUnreadableMessagesAreLoggedOnceWithACount) {
    connectCore();
    // Lines of earlier tests are handed over first, to nobody.
    commonPrint().setLogSink([](const Log&) { return true; });
    commonPrint().flushPending();
    QStringList failures;
    commonPrint().setLogSink([&](const Log& log) {
        if (log.payload.contains(QStringLiteral("Failed to parse transport data"))) {
            failures.append(log.payload);
        }
        return true;
    });
    for (int i = 0; i < 2000; ++i) {
        m_core->sendRaw("not json " + QByteArray::number(i));
    }
    auto request = sent(m_service->isInit());
    m_core->reply(m_core->requests.back(), true);
    EXPECT_TRUE(test::await(std::move(request)));
    commonPrint().setLogSink(nullptr);
    ASSERT_EQ(failures.size(), 2) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(failures[1].contains(QStringLiteral("1999 more messages")))
        << failures[1].toStdString();
}

} // namespace
} // namespace app
