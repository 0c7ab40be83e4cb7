/*
 * Drives the built-in Shadowsocks route over real sockets while its deadlines run on a clock that
 * only the tests move. Requests go from the route through a local ss-server to a local HTTPS
 * server, or to a peer that accepts and stays silent. The race tests add a direct route that never
 * answers, so the outcome depends on the built-in side or on the clock. Errors are told apart by
 * stage: connect, receive, response or unknown. The target override is shared beyond the fixture,
 * so it is set before each test and cleared after it.
 */
#include "hosted/transport/builtin_fallback.h"
#include "hosted/transport/one_shot_connect_proxy.h"

#include "support/async.h"
#include "support/local_https_server.h"
#include "support/manual_timer_source.h"
#include "support/shadowsocks_server.h"
#include "transport_test_support.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

namespace app {
namespace {

using namespace std::chrono_literals;

const QString kFallbackSecret = QStringLiteral("fallback-test-password");
const QString kApiHost = QStringLiteral("api.test.example");

using test::awaitCompleter;
using test::runInto;
using test::spin;
using test::spinUntil;

// The built-in route end to end: a real ss-server and an HTTPS server that the test names
// "api.test.example" on port 443 through the transport's target override.
class BuiltinFallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here also keeps the test body from running, since gtest does not enter it after
        // SetUp has skipped.
        if (!test::ShadowsocksServer::available()) {
            GTEST_SKIP() << "ss-server is not installed (scripts/setup installs it)";
        }
        ASSERT_TRUE(m_ss.start()) << m_ss.output().toStdString();
        test::trustTestCertificateAuthority();
        m_https.routes().Get("/probe", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"ok":true})", "application/json");
        });
        m_https.routes().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::to_string(req.body.size()), "text/plain");
        });
        m_https.routes().Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(3 * 1024 * 1024, 'l'), "text/plain");
        });
        m_https.start();
        const int port = m_https.port();
        // The port is copied into the function, so the override does not refer to the fixture.
        // Only the API host is redirected; nullopt leaves other targets as they are.
        setHostedTargetOverrideForTesting(
            [port](const QString& host, int) -> std::optional<std::pair<QString, int>> {
                if (host == kApiHost) {
                    return std::pair{QStringLiteral("127.0.0.1"), port};
                }
                return std::nullopt;
            });
    }
    // gtest calls this after a skipped SetUp too; clearing an override that was never set does no
    // harm.
    void TearDown() override { setHostedTargetOverrideForTesting({}); }

    // Timers and clock come from the same source, so one advance moves both together. The function
    // holds `this`, so a route made with it must not outlive the fixture; the tests keep theirs as
    // locals.
    HostedTransportTime manualTime() {
        return {&m_timers, [this] { return m_timers.now(); }};
    }

    QUrl api(const QString& path) const { return QUrl("https://" + kApiHost + path); }

    test::ShadowsocksServer m_ss{kFallbackSecret};
    test::LocalHttpsServer m_https;
    test::ManualTimerSource m_timers;
};

TEST_F(BuiltinFallbackTest, RequestsCrossTheRoute) {
    const auto route = BuiltinSsHostedRequestFallback::create(
        {"127.0.0.1", m_ss.port(), kFallbackSecret}, manualTime());
    const HostedHttpResponse probe = test::await(route->requestUri(api("/probe"), {}));
    EXPECT_EQ(probe.statusCode, 200);
    EXPECT_EQ(std::get<Json>(probe.data), Json({{"ok", true}}));

    // With the same empty options, adding a body reaches a path that is registered for POST only.
    // The server answers with the number of bytes it received, which shows that all 40000 crossed
    // the tunnel.
    const HostedHttpResponse echo =
        test::await(route->requestUri(api("/echo"), {}, QByteArray(40000, 'e')));
    EXPECT_EQ(std::get<QString>(echo.data), "40000");

    // Bounded like every hosted read: a 3 MiB body over the control-plane limit.
    try {
        test::await(route->requestUri(api("/large"), {}));
        ADD_FAILURE();
    } catch (const HostedFallbackTransportException& e) {
        EXPECT_EQ(e.stage(), HostedFallbackErrorStage::response);
    }
}

TEST_F(BuiltinFallbackTest, ValidatorsRulesAndClosing) {
    const auto route = BuiltinSsHostedRequestFallback::create(
        {"127.0.0.1", m_ss.port(), kFallbackSecret}, manualTime());
    HostedHttpOptions post;
    post.method = "post";
    auto accept = [](const HostedHttpResponse&) -> QCoro::Task<HostedFallbackResponseDecision> {
        co_return HostedFallbackResponseDecision::accept;
    };
    // A validator together with a POST is refused with ArgumentError, even one that would accept
    // the answer.
    EXPECT_THROW(test::await(route->requestUri(api("/echo"), post, QByteArray("x"),
                                               HostedResponseSizeLimit::controlPlane, accept)),
                 ArgumentError);
    // Port 8443 on the right host is still refused, with StateError instead of a transport
    // failure.
    EXPECT_THROW(test::await(route->requestUri(QUrl("https://" + kApiHost + ":8443/x"), {})),
                 StateError);

    // A validator that throws counts as a rejection; the single candidate then fails.
    auto throwing = [](const HostedHttpResponse&) -> QCoro::Task<HostedFallbackResponseDecision> {
        throw FormatError("no");
        // Never reached, but the co_return is what makes this lambda a coroutine. Without it the
        // exception would leave the call itself instead of being kept in the task until it is
        // awaited.
        co_return HostedFallbackResponseDecision::accept;
    };
    try {
        test::await(route->requestUri(api("/probe"), {}, std::nullopt,
                                      HostedResponseSizeLimit::controlPlane, throwing));
        ADD_FAILURE();
    } catch (const HostedFallbackTransportException& e) {
        EXPECT_EQ(e.stage(), HostedFallbackErrorStage::response);
    }

    // A request in flight ends with the cancellation when the route is closed; no more after.
    Completer<HostedHttpResponse> inFlight;
    // Started without waiting, so that the request is still open when the route closes; its result
    // goes into the completer.
    runInto(route->requestUri(api("/probe"), {}), inFlight);
    test::await(route->close());
    try {
        test::await(awaitCompleter(inFlight));
        ADD_FAILURE();
    } catch (const HttpClientError& e) {
        EXPECT_EQ(e.kind(), HttpErrorKind::cancel);
    }
    try {
        test::await(route->requestUri(api("/probe"), {}));
        ADD_FAILURE();
    } catch (const HostedFallbackTransportException& e) {
        EXPECT_EQ(e.stage(), HostedFallbackErrorStage::connect);
    }
}

TEST_F(BuiltinFallbackTest, AnUnreachableServerIsStageConnect) {
    // Nothing listens on the free port, so the connection to the server fails before there is any
    // tunnel.
    const auto route = BuiltinSsHostedRequestFallback::create(
        {"127.0.0.1", test::freeLoopbackPort(), kFallbackSecret}, manualTime());
    try {
        test::await(route->requestUri(api("/probe"), {}));
        ADD_FAILURE();
    } catch (const HostedFallbackTransportException& e) {
        EXPECT_EQ(e.stage(), HostedFallbackErrorStage::connect);
    }
}

// A direct request that never answers; cancelling it ends it with the cancellation.
struct HangingDirect {
    // Shared, not a plain int, because the cancel callback keeps its own reference and may outlive
    // this struct.
    std::shared_ptr<int> cancels = std::make_shared<int>(0);
    HostedDirectStarter starter() {
        auto counter = cancels;
        // Both arguments, the byte limit and the body gate, are ignored, as no body is ever read.
        return [counter](qint64, std::shared_ptr<HostedResponseBodyGate>) {
            auto response = std::make_shared<Completer<HostedHttpResponse>>();
            return HostedCancelableRequest(response, [response, counter] {
                ++*counter;
                // Completing with an error lets whoever awaits the response go on. It must happen
                // once only, which HostedCancelableRequest ensures by running its callback a
                // single time.
                response->completeError(std::make_exception_ptr(
                    HttpClientError(HttpErrorKind::cancel, "Hosted route race lost.")));
            });
        };
    }
};

// The returned lambda captures nothing, so its coroutine cannot be left with dangling captures. It
// takes the response by reference, though, so the caller must keep that alive until the task ends.
auto acceptOk() {
    return [](const HostedHttpResponse& response) -> QCoro::Task<HostedFallbackResponseDecision> {
        co_return response.statusCode == 200 ? HostedFallbackResponseDecision::accept
                                             : HostedFallbackResponseDecision::retryCandidate;
    };
}

TEST_F(BuiltinFallbackTest, TheBuiltinRouteWinsAgainstADirectRouteThatHangs) {
    const auto route = BuiltinSsHostedRequestFallback::create(
        {"127.0.0.1", m_ss.port(), kFallbackSecret}, manualTime());
    HangingDirect direct;
    // The clock stands still: the win comes well within every time limit.
    const HostedRacedResponse raced =
        test::await(route->raceReadUri(api("/probe"), direct.starter(), {}, acceptOk()));
    EXPECT_EQ(raced.route, HostedSelectedRoute(HostedBuiltinSelectedRoute{"127.0.0.1"}));
    EXPECT_EQ(std::get<Json>(raced.response.data), Json({{"ok", true}}));
    // The losing direct request is cancelled by the time the winner is returned, and exactly once.
    EXPECT_EQ(*direct.cancels, 1);

    HostedHttpOptions put;
    put.method = "PUT";
    // The race is for reads only, so PUT is refused as a wrong argument.
    EXPECT_THROW(test::await(route->raceReadUri(api("/probe"), direct.starter(), put, acceptOk())),
                 ArgumentError);
    HostedRaceCancellation fired;
    // Cancelled before the race begins, so no attempt has reached a stage and the error reports
    // unknown.
    fired.cancel();
    try {
        test::await(route->raceReadUri(api("/probe"), direct.starter(), {}, acceptOk(), fired));
        ADD_FAILURE();
    } catch (const HostedRacedRequestException& e) {
        EXPECT_EQ(e.stage(), HostedFallbackErrorStage::unknown);
    }
}

TEST_F(BuiltinFallbackTest, DeadlinesAndCoolingOnTheManualClock) {
    // A Shadowsocks "server" that accepts and never answers, reached under two names.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection,
                     [&] { held.append(silent.nextPendingConnection()); });
    auto resolver = [](const QString&) -> QCoro::Task<QStringList> {
        co_return QStringList{"127.0.0.1"};
    };
    const auto route = BuiltinSsHostedRequestFallback::create(
        {"localhost", silent.serverPort(), kFallbackSecret}, manualTime(), resolver);
    HangingDirect direct;
    Completer<HostedRacedResponse> race;
    runInto(route->raceReadUri(api("/probe"), direct.starter(), {}, acceptOk()), race);
    // Both built-in attempts stand in their tunnels, waiting for TLS.
    ASSERT_TRUE(spinUntil([&] { return held.size() == 2; }));
    // An accepted socket shows only that TCP is up. The extra time lets both attempts get through
    // to waiting for TLS, so that they fail while receiving and not while connecting.
    spin(100ms);
    // At 8 s the built-in attempts reach their limit; the direct one still hangs.
    m_timers.advance(8s);
    // Once the two attempts have dropped their timers, at most one is left, and the race must
    // still be open.
    ASSERT_TRUE(spinUntil([&] { return m_timers.pendingCount() <= 1; }));
    EXPECT_FALSE(race.isCompleted());
    // At 45 s the race gives up on the direct attempt too.
    m_timers.advance(37s);
    ASSERT_TRUE(spinUntil([&] { return race.isCompleted(); }));
    try {
        test::await(awaitCompleter(race));
        ADD_FAILURE();
    } catch (const HostedRacedRequestException& e) {
        // The furthest stage: the built-in attempts had their tunnels and timed out receiving.
        EXPECT_EQ(e.stage(), HostedFallbackErrorStage::receive);
    }
    EXPECT_EQ(*direct.cancels, 1);
    // The extra candidate cools for two minutes; the configured server never does.
    EXPECT_EQ(route->sanitizeServerCandidates({"127.0.0.1"}), QStringList{"localhost"});
    // Even counted from the end of the race at 45 s, this completes the two minutes, and the extra
    // address returns ahead of the configured name.
    m_timers.advance(120s);
    EXPECT_EQ(route->sanitizeServerCandidates({"127.0.0.1"}),
              (QStringList{"127.0.0.1", "localhost"}));
    // The sockets are children of the server; deleting them here removes them from it, so they are
    // not freed twice.
    qDeleteAll(held);
}

} // namespace
} // namespace app
