// The core service's protocol against a core played by the test itself over the real socket,
// with time limits on a clock the test moves.

#include "common/data/string_ext.h"
#include "common/log/common_print.h"
#include "core/core_service.h"
#include "platform/local_socket_server.h"
#include "support/async.h"
#include "support/chinese_texts.h"
#include "support/files.h"
#include "support/local_http_server.h"
#include "support/log_lines.h"
#include "support/manual_timer_source.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStringDecoder>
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
    // One read can bring several messages or only part of one; the framer keeps the remainder
    // until the next read. The connected handler captures this object, so it must stay at its
    // address.
    void connectTo(const QString& path) {
        QObject::connect(&m_socket, &QLocalSocket::readyRead, [this] {
            for (const QByteArray& message : m_framer.feed(m_socket.readAll())) {
                requests.push_back(parseJson(message));
            }
        });
        m_socket.connectToServer(path);
    }
    // Breaks the connection at once, without waiting for unsent data, as when a core process dies.
    void drop() { m_socket.abort(); }
    bool connected() const { return m_socket.state() == QLocalSocket::ConnectedState; }

    // Frames the bytes without looking at them, so tests can also send messages that are not JSON
    // or not even text.
    void sendRaw(const QByteArray& bytes) {
        m_socket.write(platform::LocalSocketServer::frameMessage(bytes));
        m_socket.flush();
    }
    // Method and id are taken from the request. The id pairs the answer with its caller, so
    // replies may go out in any order; a code other than 0 marks a failure.
    void reply(const Json& request, Json data, int code = 0) {
        Json answer = Json::object();
        answer["method"] = request["method"];
        answer["data"] = std::move(data);
        answer["id"] = request["id"];
        answer["code"] = code;
        sendRaw(QByteArray::fromStdString(dumpJson(answer)));
    }
    // An event answers no request: its method is "message" and its id is empty.
    void event(const Json& event, int code = 0) {
        Json answer = Json::object();
        answer["method"] = "message";
        answer["data"] = event;
        answer["id"] = "";
        answer["code"] = code;
        sendRaw(QByteArray::fromStdString(dumpJson(answer)));
    }

    // Grows whenever a message arrives, which can move the elements. A reference into it holds
    // only until the next request is read, so tests that go on sending take a copy.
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
        // No program exists at this path, so nothing but the test's own FakeCore can connect.
        options.corePath = QStringLiteral("/nonexistent/core");
        options.timers = &m_timers;
        // Events are only collected here; tests wait for them by running the event loop until the
        // list is no longer empty.
        options.onEvent = [this](const CoreEvent& event) { m_events.push_back(event); };
        m_service = std::make_unique<CoreService>(QStringLiteral("lumeri_42"), options, m_lib);
        test::await(m_service->ready());
    }

    void connectCore() {
        // The test plays the core itself.
        m_lib.expectPeer(::getpid());
        // Replaces the FakeCore of an earlier call, if there is one, so its list of requests
        // starts empty again for a new connection.
        m_core = std::make_unique<FakeCore>();
        m_core->connectTo(m_lib.serverPath());
        ASSERT_TRUE(runUntil([&] { return m_service->completer().isCompleted(); }));
    }

    // Starts a request and waits until the core has read it.
    template <class T>
    QCoro::Task<T> sent(QCoro::Task<T> task) {
        // The task has already started when it gets here, but the core reads its socket only while
        // the event loop turns. The count taken now is therefore still the one before this
        // request.
        const size_t before = m_core->requests.size();
        EXPECT_TRUE(runUntil([&] { return m_core->requests.size() > before; }));
        return task;
    }

    // The outcome of a task once the test clock has moved past every limit.
    template <class T>
    T afterLimits(QCoro::Task<T> task) {
        // The clock is the test's own, so 200 s pass at once. The request has to be sent first, as
        // a limit can only run out for a request that is waiting.
        m_timers.advance(200s);
        return test::await(std::move(task));
    }

    // One catalogue request by its method name, its result dropped.
    QCoro::Task<void> callByName(std::string method) {
        // The name is taken by value because the coroutine may outlive the caller's argument. An
        // unknown name sends nothing, and the wait in sent() would then report it.
        if (method == "getProxies") {
            co_await m_service->getProxies();
        } else if (method == "setupConfig") {
            // Parameters are named locals in this and the similar branches, so they live in the
            // coroutine frame until the awaited request has ended.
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

    // The timers and the socket host stand above the service, which uses both, so they are
    // destroyed after it.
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
    // The data travels as JSON text inside the JSON message and has to be parsed a second time.
    EXPECT_EQ(parseJson(request["data"].get<std::string>()),
              Json::parse(R"({"group-name":"G","proxy-name":"P"})"));
    const std::string id = request["id"];
    // An id is the method name, a "#", some digits and eight lower-case letters. Two calls of one
    // method therefore differ in what follows the "#".
    EXPECT_TRUE(QString::fromStdString(id).contains(
        QRegularExpression(QStringLiteral("^changeProxy#\\d+[a-z]{8}$"))))
        << id;
    EXPECT_NE(m_core->requests[1]["id"], request["id"]);
    std::vector<std::string> keys;
    for (const auto& [key, value] : request.items()) {
        keys.push_back(key);
    }
    // Compared as a list, so a further key or another order fails the test too.
    EXPECT_EQ(keys, (std::vector<std::string>{"method", "data", "id"}));
    // The second request is answered first; each caller must still get its own text. For
    // changeProxy an empty text means success.
    m_core->reply(m_core->requests[1], "");
    m_core->reply(request, "proxy not found");
    EXPECT_EQ(test::await(std::move(first)), QStringLiteral("proxy not found"));
    EXPECT_EQ(test::await(std::move(second)), QString());
}

TEST_F(CoreServiceTest, SilentCoreGivesEachRequestItsNoResultValue) {
    connectCore();
    // Silence is a usable answer for these three: not initialised, no traffic text, and a delay of
    // -1 for the node that was asked.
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
    // All calls share one connection and run in turn, each after the previous one has timed out,
    // so an expired request must not disturb the next.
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
    // Long enough for the wait for a connection to run out. The request then fails without having
    // been written anywhere.
    m_timers.advance(10s);
    EXPECT_THROW(test::await(std::move(request)), StateError);
    EXPECT_TRUE(test::logged(QStringLiteral("Invoke pre getProxies timeout")));
    connectCore();
    // The condition is never true, so this simply runs the event loop for 100 ms of real time and
    // gives a request wrongly kept in a queue the chance to reach the new core.
    runUntil([] { return false; }, 100ms);
    EXPECT_TRUE(m_core->requests.empty());
}

TEST_F(CoreServiceTest, RepliesAreConvertedByKindAndCode) {
    test::speakChinese();
    connectCore();
    auto failing = sent(m_service->changeProxy(ChangeProxyParams{}));
    // A failure code turns into an exception for changeProxy. The memory error is shown as the
    // core not being ready, not in the core's own words.
    m_core->reply(m_core->requests.back(), "runtime error: invalid memory address", -1);
    try {
        test::await(std::move(failing));
        ADD_FAILURE() << "no error";
    } catch (const CoreActionFailure& error) {
        EXPECT_EQ(error.message(), QStringLiteral("代理核心暂时未准备完成，请稍后重试"));
    }
    auto config = sent(m_service->getConfig(QStringLiteral("/p")));
    // getConfig reports the same failure code through its result and throws nothing, so its
    // callers have to check isSuccess.
    m_core->reply(m_core->requests.back(), "yaml: bad", -1);
    const Result<Json> result = test::await(std::move(config));
    EXPECT_FALSE(result.isSuccess());
    EXPECT_EQ(result.message, QStringLiteral("代理核心操作失败，请稍后重试"));

    auto wrongKind = sent(m_service->isInit());
    // The text "true" is not the boolean true. It must raise an error and not be converted.
    m_core->reply(m_core->requests.back(), "true");
    EXPECT_THROW(test::await(std::move(wrongKind)), TypeError);

    auto nullData = sent(m_service->isInit());
    // Null counts as no result and gives false, as silence does, so it is not an error of kind.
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
    // Copied before anything else is sent: its id is used in a false answer below and at the end
    // in the real one.
    const Json asked = m_core->requests.back();
    m_core->sendRaw("\xff\xfe not text");
    m_core->sendRaw("[1, 2]");
    // Carries the id of the waiting request with a method that does not exist. It must neither
    // resolve nor end that request.
    Json unknownMethod = Json::object({{"method", "fly"}, {"data", true}, {"id", asked["id"]}});
    m_core->sendRaw(QByteArray::fromStdString(dumpJson(unknownMethod)));
    Json nullId = Json::object({{"method", "getIsInit"}, {"data", true}, {"id", nullptr}});
    m_core->sendRaw(QByteArray::fromStdString(dumpJson(nullId)));
    // The same form as the good event that follows, but with a failure code, which alone has to
    // keep it from the listener.
    m_core->event(Json::object({{"type", "loaded"}, {"data", "refused"}}), -1);
    m_core->event(Json::object({{"type", "loaded"}, {"data", "provider"}}));
    // The good event was written last and one socket keeps the order, so when it arrives all the
    // messages before it have been dealt with.
    ASSERT_TRUE(runUntil([&] { return !m_events.empty(); }));
    EXPECT_TRUE(test::logged(QStringLiteral("Failed to parse transport data")));
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0], (CoreEvent{CoreEventType::loaded, Json("provider")}));
    // The request has survived the bad messages and is still open for its proper reply.
    m_core->reply(asked, true);
    EXPECT_TRUE(test::await(std::move(request)));
}

TEST_F(CoreServiceTest, ADroppedChannelEndsRequestsAtOnceAndNeverReplaysThem) {
    connectCore();
    auto pending = sent(m_service->isInit());
    m_core->drop();
    // Resolves although the test clock has not moved, so it is the lost connection that ends the
    // request and not a time limit.
    EXPECT_FALSE(test::await(std::move(pending)));
    ASSERT_TRUE(runUntil([&] { return !m_events.empty(); }));
    // The loss also reaches the listener as a crash event, apart from the result that the waiting
    // caller gets.
    EXPECT_EQ(m_events[0], (CoreEvent{CoreEventType::crash, Json("core done")}));

    // Sent while no core is connected, ended by the shutdown: the next core never sees it.
    auto waiting = m_service->invoke(ActionMethod::getIsInit, nullptr, std::nullopt);
    EXPECT_TRUE(test::await(m_service->shutdown(false)));
    // The plain invoke has no default of its own: a request ended without a reply gives an empty
    // optional, from which the typed calls make their no-result values.
    EXPECT_FALSE(test::await(std::move(waiting)).has_value());
    connectCore();
    // Runs the event loop for a while, so that a replayed request would have time to show up in
    // the new core's list.
    runUntil([] { return false; }, 100ms);
    EXPECT_TRUE(m_core->requests.empty());

    // A reply after the shutdown ended its request is dropped.
    auto late = sent(m_service->isInit());
    const Json asked = m_core->requests.back();
    EXPECT_TRUE(test::await(m_service->shutdown(false)));
    EXPECT_FALSE(test::await(std::move(late)));
    // Nobody waits for this id any more, so the reply finds no request to resolve; the pause below
    // lets the service read it.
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
    // Repeats the key in a message that cannot be read. The failure is logged, and the log line
    // must not quote the message.
    m_core->sendRaw("not json " + key.toUtf8());
    m_core->reply(m_core->requests.back(), true);
    // The reply was sent after the unreadable message, so that message has been handled by the
    // time the log is searched.
    EXPECT_TRUE(test::await(std::move(init)));
    EXPECT_FALSE(test::logged(key));
}

// A helper's hub played by the test, holding the caller secret: ping answers its digest with
// the proof (held back while `holdPing` is set), start and stop succeed, and every call is
// counted.
class FakeHelperHub {
public:
    // Routes are registered before the server starts, so that no call can come in without its
    // handler. The handlers run outside the test's thread.
    FakeHelperHub() {
        m_server.routes().Get(
            "/ping", [this](const httplib::Request& request, httplib::Response& answer) {
                // Counted before the wait, so a test can see that the ping has arrived while its
                // answer is still held back.
                ++pings;
                while (holdPing) {
                    std::this_thread::sleep_for(5ms);
                }
                // The proof is computed over the route, the challenge from this request and the
                // digest that is sent as the body.
                answer.set_header(HelperHubClient::kProofHeader,
                                  proof("ping", request, kDigest.toUtf8()).toStdString());
                answer.set_content(kDigest.toStdString(), "text/plain");
            });
        m_server.routes().Post("/start",
                               [this](const httplib::Request& request, httplib::Response& answer) {
                                   ++starts;
                                   // A process of the helper's user that never calls back: this
                                   // test program.
                                   const QByteArray pid = QByteArray::number(::getpid());
                                   answer.set_header("X-Core-Pid", pid.toStdString());
                                   // For start the proof covers the process id from the header and
                                   // not the empty body, so the id cannot be changed without the
                                   // proof failing.
                                   answer.set_header(HelperHubClient::kProofHeader,
                                                     proof("start", request, pid).toStdString());
                                   answer.set_content("", "text/plain");
                               });
        m_server.routes().Post("/stop", [this](const httplib::Request&, httplib::Response& answer) {
            ++stops;
            answer.set_content("", "text/plain");
        });
        m_server.start();
    }
    // Lets a held ping return before the server member is destroyed, as its handler would
    // otherwise loop on while the server stops.
    ~FakeHelperHub() { holdPing = false; }

    std::shared_ptr<HelperHubClient> client() const {
        // The port is known only once the server runs, so the client is made on demand, with the
        // same digest and secret that the handlers use.
        return std::make_shared<HelperHubClient>(
            HelperHubClient::Settings{m_server.port(), kDigest, kSecret});
    }

    // Including the request's challenge ties a proof to that one request; a proof from an earlier
    // call does not fit a new challenge.
    static QByteArray proof(const char* route, const httplib::Request& request,
                            const QByteArray& answer) {
        return hubProof(
            kSecret.toUtf8(), route,
            QByteArray::fromStdString(request.get_header_value(HelperHubClient::kChallengeHeader)),
            answer);
    }

    static inline const QString kDigest = QString(64, QLatin1Char('d'));
    static inline const QString kSecret = QStringLiteral("caller-secret-0123");
    // Atomic because the test sets it while a handler's thread reads it; the counters below go the
    // other way.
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
    // With no program here, no child of the service can take the place of the silent helper core.
    // The next test gives it a program that does run.
    options.corePath = QStringLiteral("/nonexistent/core");
    options.timers = &timers;
    options.helper = hub.client();
    // The hub names this test program as its core, and that process belongs to this user.
    options.helperUser = ::geteuid();
    CoreService service(QStringLiteral("lumeri_43"), options, lib);
    test::await(service.ready());

    auto start = service.start();
    ASSERT_TRUE(runUntil([&] { return hub.starts == 1; }));
    // The hub counts a start before its answer is written. The pause lets the service receive the
    // answer and begin to wait before the clock is moved.
    runUntil([] { return false; }, 50ms);
    // One second past the limit ends the wait for the core's connection without any real delay.
    timers.advance(options.connectLimit + 1s);
    EXPECT_ANY_THROW(test::await(std::move(start)));
    // The helper's core has been stopped by the time the caller gets the error, and exactly once.
    EXPECT_EQ(hub.stops, 1);
    EXPECT_FALSE(service.completer().isCompleted());
}

// A helper that proved itself and named a core of its user that never calls back: that core is
// stopped through the hub first, and then the core starts as our own child, so that the connect
// still has a core.
TEST(CoreServiceHelperTest, AHelperCoreThatNeverConnectsGivesWayToOurOwnCore) {
    QTemporaryDir dir;
    const QString started = dir.filePath(QStringLiteral("started"));
    const QString core = dir.filePath(QStringLiteral("core.sh"));
    // Writes its first argument to a file and then becomes a sleep, so the process stays alive
    // under the same id but never connects.
    test::putProgram(core, "#!/bin/sh\necho \"$1\" > '" + started.toUtf8() + "'\nexec sleep 30\n");
    FakeHelperHub hub;
    test::ManualTimerSource timers;
    IpcHost lib;
    test::await(lib.init());
    CoreService::Options options;
    options.corePath = core;
    options.timers = &timers;
    options.helper = hub.client();
    options.helperUser = ::geteuid();
    CoreService service(QStringLiteral("lumeri_45"), options, lib);
    test::await(service.ready());

    auto start = service.start();
    ASSERT_TRUE(runUntil([&] { return hub.starts == 1; }));
    runUntil([] { return false; }, 50ms);
    // While the helper's core may still connect, no child of our own may run beside it.
    EXPECT_FALSE(service.childPid().has_value());
    timers.advance(options.connectLimit + 1s);
    ASSERT_TRUE(runUntil([&] { return service.childPid().has_value(); }));
    // Read as soon as the child exists: the stop has to come before it, or two cores would run at
    // the same time.
    EXPECT_EQ(hub.stops, 1);
    // The shell creates the file before it writes the line, so the test waits for the line's end
    // and not just for the file.
    ASSERT_TRUE(runUntil([&] { return test::contentOf(started).endsWith('\n'); }));
    // The core learns where to connect from its first argument, the path of the host's socket.
    EXPECT_EQ(test::contentOf(started).trimmed(), lib.serverPath().toUtf8());
    // The fallback is part of the same start, which goes on waiting, now for the child to connect.
    EXPECT_FALSE(start.isReady());
    // Our own core does not call back either: that start fails, and nothing else is asked of
    // the hub.
    timers.advance(options.connectLimit + 1s);
    EXPECT_ANY_THROW(test::await(std::move(start)));
    // After the failed start no child is left behind, although the script would have slept for 30
    // s.
    EXPECT_FALSE(service.childPid().has_value());
    EXPECT_EQ(hub.starts, 1);
    EXPECT_EQ(hub.stops, 1);
}

// A service that goes while its start waits: the start ends with an error of its own and nothing
// of the service is touched after it went (AddressSanitizer watches).
TEST(CoreServiceLifetimeTest, AServiceDestroyedWhileItsStartWaitsEndsTheStart) {
    QTemporaryDir dir;
    const QString sleeper = dir.filePath(QStringLiteral("sleeper.sh"));
    test::putProgram(sleeper, "#!/bin/sh\nexec sleep 30\n");

    // The three places where a start can be waiting: for the hub's ping answer, for the helper's
    // core to connect, or for our own child to connect.
    enum class Road { helperAnswer, helperCore, ownChild };
    for (const Road road : {Road::helperAnswer, Road::helperCore, Road::ownChild}) {
        SCOPED_TRACE(int(road));
        FakeHelperHub hub;
        // Only the first road holds the ping. On the second it is answered at once so that the
        // start gets as far as the helper's core.
        hub.holdPing = road == Road::helperAnswer;
        test::ManualTimerSource timers;
        IpcHost lib;
        test::await(lib.init());
        CoreService::Options options;
        options.corePath = sleeper;
        options.timers = &timers;
        // Without a helper the service goes straight to starting its own child.
        if (road != Road::ownChild) {
            options.helper = hub.client();
            options.helperUser = ::geteuid();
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
        // Lets the start go on from the observed step into its wait, so that the service is
        // destroyed in the middle of it.
        runUntil([] { return false; }, 50ms);
        // The clock is not moved in this test, so only the destruction can end the start, not a
        // time limit.
        service.reset();
        // The held answer is released after the service has gone, so it arrives when there is no
        // service left to receive it.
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
    // With a core connected, the argument true makes the shutdown wait for the disconnection, so
    // the drop below has to come before the await.
    auto shutdown = m_service->shutdown(true);
    runUntil([] { return false; }, 50ms);
    m_core->drop();
    EXPECT_TRUE(test::await(std::move(shutdown)));
}

// A getProxies reply whose map lists the entries in another order than its list (a core that
// keeps its map hashed), large enough to be read in a worker, gives the same records as one
// whose map follows the list; the map keeps the order it came in.
TEST_F(CoreServiceTest, AProxiesMapInAnotherOrderThanItsListGivesTheSameRecords) {
    test::speakChinese();
    connectCore();
    // Names with a flag, Chinese characters and a running number: each is unique, takes several
    // bytes per character and helps the message grow large.
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        names.push_back("🇭🇰 香港 " + std::to_string(i) + " | IPLC");
    }
    const auto entry = [](const std::string& name) {
        return Json::object({{"name", name}, {"type", "Shadowsocks"}, {"udp", true}});
    };
    Json listed = Json::object();
    Json all = Json::array();
    for (const std::string& name : names) {
        listed[name] = entry(name);
        all.push_back(name);
    }
    // Written as text, so that the order of the entries is exactly the one chosen here and does
    // not depend on how a Json object is built.
    std::string shuffled = "{";
    for (size_t i = 0; i < names.size(); ++i) {
        // 7919 shares no factor with 3000, so the index meets every name once: i = 1 gives 1919, i
        // = 2 gives 838. Changing the number of names needs a number that still shares none.
        const std::string& name = names[(i * 7919) % names.size()]; // every name once
        shuffled += (i ? ",\"" : "\"") + name + "\":" + dumpJson(entry(name));
    }
    shuffled += "}";

    auto inOrder = sent(m_service->getProxies());
    m_core->reply(m_core->requests.back(), Json::object({{"proxies", listed}, {"all", all}}));
    const ProxiesData expected = test::await(std::move(inOrder));

    auto reordered = sent(m_service->getProxies());
    Json request = m_core->requests.back();
    // The message is put together by hand around the shuffled map, as passing that through reply()
    // would mean parsing it first. The id is dumped as JSON to keep its quotes.
    m_core->sendRaw(QByteArray::fromStdString(
        R"({"method":"getProxies","data":{"proxies":)" + shuffled + R"(,"all":)" + dumpJson(all) +
        R"(},"id":)" + dumpJson(request["id"]) + R"(,"code":0})"));
    const ProxiesData read = test::await(std::move(reordered));

    // The records follow the "all" list, so the order of the map must make no difference to the
    // comparison.
    EXPECT_EQ(read, expected);
    ASSERT_EQ(read.all.size(), qsizetype(names.size()));
    // Checked by name as well, since comparing the two results alone would not notice if both had
    // the same wrong order.
    EXPECT_EQ(read.all.front().toStdString(), names.front());
    EXPECT_EQ(read.all.back().toStdString(), names.back());
    const Json& map = read.proxies.json();
    ASSERT_EQ(map.size(), names.size());
    size_t place = 0;
    for (auto it = map.begin(); it != map.end(); ++it, ++place) {
        // Uses the same formula as the building of the text, so each entry has to stand at the
        // place where it was sent.
        ASSERT_EQ(it.key(), names[(place * 7919) % names.size()]) << place;
        EXPECT_EQ(it.value(), entry(it.key()));
    }
}

// A getProxies reply of the wrong shape fails with the reader's error naming the place.
TEST_F(CoreServiceTest, AMalformedProxiesReplyFailsNamingThePlace) {
    connectCore();
    // Each reply has one wrong spot, and the expected text names it by its path. Places in a list
    // count from 0, so the number after "A" is all[1].
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"proxies":[],"all":[]})", "proxies: expected object, got array"},
        {R"({"proxies":{},"all":["A",1]})", "all[1]: expected string, got number"},
        {R"({"proxies":{},"all":"A"})", "all: expected array, got string"},
    };
    for (const auto& [data, message] : cases) {
        auto request = sent(m_service->getProxies());
        m_core->reply(m_core->requests.back(), Json::parse(data));
        try {
            test::await(std::move(request));
            ADD_FAILURE() << "no error for " << data;
        } catch (const JsonReadError& error) {
            // The message has to reach the caller unchanged, so the error's text is compared in
            // full and not searched for a part.
            EXPECT_EQ(std::string(error.what()), message) << data;
        }
    }
}

// How a message was read before it was read as bytes: decoded to text, trimmed, read.
QCoro::Task<ActionResult> decodedThroughText(QByteArray payload) {
    // Stateless makes an incomplete character at the end an error, where a decoder with state
    // would keep it and wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding takes place in this conversion to QString, so hasError() means something only
    // after this line.
    const QString text = decoder.decode(payload);
    if (decoder.hasError()) {
        // Thrown inside a coroutine, so the error is kept in the task and appears where outcome()
        // awaits it.
        throw FormatError("The core's message is not valid UTF-8");
    }
    co_return co_await commonToJSON<ActionResult>(text.trimmed());
}

// The result of reading a message: the reply, or the error's type and text.
std::string outcome(QCoro::Task<ActionResult> reading) {
    // Turns a reply or an error into one text, so both ways of reading can be compared with a
    // single check. The error's type is part of that text, so another type with the same words is
    // a difference.
    try {
        const ActionResult reply = test::await(std::move(reading));
        return "reply " + dumpJson(toJsonValue(reply));
    } catch (const std::exception& error) {
        return "error " + errorTextAndType(error).toStdString();
    }
}

// Messages read as bytes give what they gave through text: the same reply, or the same error.
TEST(CoreMessageTest, MessagesReadAsTheyDidThroughText) {
    // The inner object has "b" before "a", so a reader that sorted the keys would give another
    // text than one that keeps them.
    const QByteArray reply = R"({"method":"getIsInit","data":{"b":1,"a":"é"},"id":"x#1","code":0})";
    // The filler alone is as long as the worker threshold, so the whole message exceeds it and the
    // comparison covers large messages as well.
    const QByteArray large = R"({"method":"getConnections","data":")" +
                             QByteArray(kJsonWorkerThreshold, 'c') + R"(","id":"x#2","code":0})";
    // No expected results are listed: each message is read both ways and only the agreement
    // counts, for errors as much as for replies. The last entry is the large message without its
    // final two characters, so that a failure is compared at that size too.
    const std::vector<QByteArray> messages = {
        reply,
        " \t\r\n" + reply + "\n\n",
        "\v\f" + reply + "\f",
        "\xEF\xBB\xBF" + reply,              // byte-order mark
        " \xEF\xBB\xBF" + reply,             // one that is not at the start
        "\xC2\xA0" + reply + "\xE3\x80\x80", // white space beyond ASCII
        reply + "\xC2\x85",
        R"({"method":"getIsInit","data":1,"data":{"k":[1]},"id":"x","code":0,"data":2})",
        R"({"method":"getIsInit","data":"\xE4\xB8\xAD\xF0\x9F\x9A\x80","id":"x","code":-1})",
        "\xff\xfe not text",
        R"({"method":"getIsInit","data":"\xE4\xB8","id":"x"})",     // cut in a character
        R"({"method":"getIsInit","data":"\xC0\x80","id":"x"})",     // overlong
        R"({"method":"getIsInit","data":"\xED\xA0\x80","id":"x"})", // a surrogate
        "",
        " \n ",
        "[1, 2]",
        "not json",
        R"({"method":"fly","data":true,"id":"x"})",
        R"({"data":true,"id":"x"})",
        R"({"method":"getIsInit","code":"0","id":"x"})",
        R"({"method":"getIsInit","data":{"a":1})",
        large,
        large.left(large.size() - 2),
    };
    for (const QByteArray& message : messages) {
        // The failure text shows at most 80 bytes of the message, because the large ones would
        // flood the output.
        EXPECT_EQ(outcome(decodeCoreMessage(message)), outcome(decodedThroughText(message)))
            << message.left(80).toStdString();
    }
}

// A peer that sends thousands of unreadable messages gets one log line for the first and one
// with the count, not a line each.
TEST_F(CoreServiceTest, RepeatedUnreadableMessagesAreLoggedOnceWithACount) {
    connectCore();
    // Lines of earlier tests are handed over first, to nobody.
    commonPrint().setLogSink([](const Log&) { return true; });
    // Hands the waiting lines to the sink that ignores them, so that the count below starts with
    // this test's own lines.
    commonPrint().flushPending();
    QStringList failures;
    // The sink refers to the local list, which is why it has to be taken away again before the
    // test ends.
    commonPrint().setLogSink([&](const Log& log) {
        if (log.payload.contains(QStringLiteral("Failed to parse transport data"))) {
            failures.append(log.payload);
        }
        return true;
    });
    // The first of the 2000 is logged with its own line; the other 1999 are only counted and
    // appear as the number in the second.
    for (int i = 0; i < 2000; ++i) {
        m_core->sendRaw("not json " + QByteArray::number(i));
    }
    // A readable exchange after the flood. Its reply comes last on the socket, so once it resolves
    // all 2000 messages have been read, and the line with the count is expected to be out.
    auto request = sent(m_service->isInit());
    m_core->reply(m_core->requests.back(), true);
    EXPECT_TRUE(test::await(std::move(request)));
    commonPrint().setLogSink(nullptr);
    // Stops the test if the number is wrong, since the next check reads the second line.
    ASSERT_EQ(failures.size(), 2) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(failures[1].contains(QStringLiteral("1999 more messages")))
        << failures[1].toStdString();
}

} // namespace
} // namespace app
