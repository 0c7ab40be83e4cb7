/*
 * Follows proxy states from a provider through the manager to a fake platform that records each
 * plug-in call, while a loopback listener stands in for the core's port. A start calls the plug-in
 * and probes the listener with CONNECT, then optionally checks egress URLs through it; only a
 * failed start is undone with a stop. The transition barrier is the second way in: it asks for a
 * start or stop and waits for the result, with a time limit. The manager works asynchronously, so
 * tests wait until it has drained before they look at calls or logs.
 */
#include "core/proxy/proxy_manager.h"

#include "common/log/common_print.h"
#include "core/proxy/proxy.h"
#include "core/proxy/proxy_transition_barrier.h"
#include "support/async.h"
#include "support/fake_proxy_platform.h"
#include "support/log_lines.h"
#include "support/manual_timer_source.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace app {
namespace {

using test::await;
using test::runUntil;

// A loopback listener that answers the first request of every connection with a fixed answer,
// as the core's mixed port would: one answer for CONNECT, one for plain requests.
class FakeListener {
public:
    FakeListener() {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied here.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request can arrive in pieces; they are joined until the blank line that
                    // ends the headers, and no answer is sent before that.
                    m_buffers[socket] += socket->readAll();
                    const QByteArray& request = m_buffers[socket];
                    if (!request.contains("\r\n\r\n")) {
                        return;
                    }
                    requests << QString::fromUtf8(request.left(request.indexOf("\r\n")));
                    // The answers are read at this moment, so a test may change them after
                    // construction as long as no request has come in yet.
                    socket->write(request.startsWith("CONNECT") ? connectAnswer : plainAnswer);
                    // Closes only after the pending answer has been written, so the client still
                    // gets all of it.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    // Removed by address before the socket goes; a later socket at the same
                    // address would otherwise start with old bytes.
                    m_buffers.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }
    int port() const { return m_server.serverPort(); }

    QByteArray connectAnswer = "HTTP/1.1 200 Connection established\r\n\r\n";
    QByteArray plainAnswer = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n";
    QStringList requests;

private:
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

QStringList logLinesWith(const QString& part) {
    // Lets pending events run first, so that log lines still queued are in the list when it is
    // read.
    QCoreApplication::processEvents();
    QStringList lines;
    for (const Log& log : test::caseLogs()) {
        if (log.payload.contains(part)) {
            lines << log.payload;
        }
    }
    return lines;
}

class ProxyManagerTest : public ::testing::Test {
protected:
    void SetUp() override { plugin.setPlatform(platform); }
    // The manager was given plain pointers to the plug-in and barrier and a provider that captures
    // this fixture. It is therefore disposed and drained while they still exist.
    void TearDown() override {
        if (manager) {
            manager->dispose();
            runUntil([&] { return !manager->isDraining(); });
        }
    }

    ProxyState active(int port) const {
        return ProxyState{true, true, {QStringLiteral("localhost")}, port};
    }
    ProxyState inactive(int port) const { return ProxyState{false, true, {}, port}; }

    // A manager whose provider currently holds `initial`; the test moves `current`.
    void makeManager(ProxyState initial, QStringList egress = {}) {
        // Set before the manager is created, because the provider returns this member and may be
        // asked from then on.
        current = initial;
        ProxyManagerOptions options;
        options.proxy = &plugin;
        options.barrier = &barrier;
        options.connectProbeAddress = QStringLiteral("127.0.0.1");
        options.egressUrls = std::move(egress);
        manager = ProxyManager::create([this] { return current; }, options);
        manager->initState();
    }
    void publish(const ProxyState& state) {
        // The provider's value moves first, so a manager that asks it during onState sees the same
        // state it is being told about.
        current = state;
        manager->onState(state);
    }
    bool settle() {
        return runUntil([&] { return !manager->isDraining(); });
    }

    std::shared_ptr<test::FakeProxyPlatform> platform = std::make_shared<test::FakeProxyPlatform>();
    ProxyPlugin plugin;
    ProxyTransitionBarrier barrier;
    ProxyState current;
    std::shared_ptr<ProxyManager> manager;
    FakeListener listener;
};

TEST_F(ProxyManagerTest, CreationClearsTheSystemProxyAndAnEqualStateCallsNothing) {
    makeManager(inactive(listener.port()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(platform->methods(), QStringList{QStringLiteral("StopProxy")});
    publish(inactive(listener.port()));
    // A separately built state with the same values: equality counts, not identity, so no second
    // StopProxy follows.
    manager->onState(ProxyState{false, true, {}, listener.port()});
    ASSERT_TRUE(settle());
    EXPECT_EQ(platform->methods(), QStringList{QStringLiteral("StopProxy")});
}

TEST_F(ProxyManagerTest, TogglesDuringAStartApplyOnlyTheLastState) {
    FakeListener other;
    makeManager(inactive(listener.port()));
    ASSERT_TRUE(settle());
    // Keeps the next StartProxy unfinished inside the platform, so the toggles below arrive while
    // a start is under way.
    platform->hold = Completer<>();
    publish(active(listener.port()));
    // The calls are the StopProxy from creation and the held StartProxy; only now is the manager
    // certain to be busy.
    ASSERT_TRUE(runUntil([&] { return platform->calls.size() == 2; }));
    publish(inactive(listener.port()));
    publish(active(other.port()));
    publish(inactive(other.port()));
    publish(active(other.port()));
    platform->hold->complete();
    // Cleared after completing, so the start for the other port is not held as well.
    platform->hold.reset();
    ASSERT_TRUE(settle());
    // Four states were published during the held start, yet just one call follows it: the two
    // inactive ones leave no StopProxy, and the other port is started once.
    EXPECT_EQ(platform->methods(),
              (QStringList{QStringLiteral("StopProxy"),
                           QStringLiteral("StartProxy:%1").arg(listener.port()),
                           QStringLiteral("StartProxy:%1").arg(other.port())}));
    EXPECT_EQ(manager->appliedState(), active(other.port()));
    // The listener probe reached each port with the CONNECT request.
    EXPECT_EQ(other.requests, QStringList{QStringLiteral("CONNECT 127.0.0.1:443 HTTP/1.1")});
}

TEST_F(ProxyManagerTest, ABadGatewayAnswerStillMeansTheListenerIsReady) {
    listener.connectAnswer = "HTTP/1.1 502 Bad Gateway\r\n\r\n";
    makeManager(active(listener.port()));
    // The barrier answers true although CONNECT got a 502: a well-formed HTTP answer proves that
    // something is serving the port, and the log records the upstream as false.
    EXPECT_TRUE(await(barrier.waitForActive()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(platform->methods(),
              QStringList{QStringLiteral("StartProxy:%1").arg(listener.port())});
    EXPECT_FALSE(
        logLinesWith(QStringLiteral("[NETWORK] proxy protocol probe listener-ready status=502 "
                                    "upstream=false"))
            .isEmpty());
}

TEST_F(ProxyManagerTest, EgressThroughTheListenerIsCheckedAndItsFailureOnlyWarns) {
    // Nothing needs to listen on port 9, because the fake listener answers the proxied request
    // itself instead of forwarding it.
    const QString ok = QStringLiteral("http://127.0.0.1:9/generate_204");
    makeManager(active(listener.port()), {ok});
    EXPECT_TRUE(await(barrier.waitForActive()));
    // The endpoint was asked for through the listener, as a proxy request.
    EXPECT_TRUE(listener.requests.contains(QStringLiteral("GET %1 HTTP/1.1").arg(ok)));
    EXPECT_FALSE(
        logLinesWith(QStringLiteral("[NETWORK] proxy egress probe target=%1 attempt=1 status=204 "
                                    "result=true")
                         .arg(ok))
            .isEmpty());

    FakeListener failing;
    // CONNECT still gets its 200 here and only plain requests get 503, so the listener probe
    // passes and the egress check alone fails.
    failing.plainAnswer = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n";
    publish(active(failing.port()));
    EXPECT_TRUE(await(barrier.waitForActive()));
    EXPECT_EQ(manager->appliedState(), active(failing.port()));
    // Zero also shows that moving from one port to the other starts the new one directly, without
    // a stop in between.
    EXPECT_EQ(platform->methods().count(QStringLiteral("StopProxy")), 0);
    EXPECT_FALSE(logLinesWith(QStringLiteral("[NETWORK] proxy egress probe unavailable; keeping "
                                             "system proxy enabled for normal traffic"))
                     .isEmpty());
}

// How a start ends for each answer of the plug-in and the listener: whether the system proxy
// counts as set, and the plug-in calls made.
struct StartCase {
    const char* name;
    // Without a value the plug-in gives no verdict, which the "noneCountsAsSuccess" case treats
    // like true.
    std::optional<bool> startAnswer;
    bool startFails;
    bool portZero;
    bool expected;
    QStringList calls; // "S" start, "X" stop
};

// Reuses the whole fixture, so each case gets its own platform, barrier and manager.
class ProxyManagerStartTest : public ProxyManagerTest,
                              public ::testing::WithParamInterface<StartCase> {};

TEST_P(ProxyManagerStartTest, Outcome) {
    const StartCase& c = GetParam();
    platform->startAnswer = c.startAnswer;
    platform->startFails = c.startFails;
    const int port = c.portZero ? 0 : listener.port();
    makeManager(active(port));
    ASSERT_TRUE(settle());
    QStringList calls;
    for (const auto& call : platform->calls) {
        // Drops the port from the call name, so the expected lists do not depend on the number the
        // system picked.
        calls << (call.method == QLatin1String("StartProxy") ? QStringLiteral("S")
                                                             : QStringLiteral("X"));
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(manager->appliedState().has_value(), c.expected);
    // A barrier start answers from the applied state, or tries the failed state once more.
    EXPECT_EQ(await(barrier.waitForActive()), c.expected);
    // A successful start adds no call. A failed one is repeated in full: "refused" goes from S, X
    // to four calls, and port zero from three to six.
    EXPECT_EQ(platform->calls.size(), c.expected ? c.calls.size() : 2 * c.calls.size());
    if (c.portZero) {
        // Port 0 fails before a connection is made, so the listener must have seen nothing.
        EXPECT_TRUE(listener.requests.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ProxyManagerStartTest,
    ::testing::Values(StartCase{"set", true, false, false, true, {"S"}},
                      StartCase{"noneCountsAsSuccess", std::nullopt, false, false, true, {"S"}},
                      StartCase{"refused", false, false, false, false, {"S", "X"}},
                      StartCase{"platformError", true, true, false, false, {"S", "X"}},
                      StartCase{
                          "portZeroFailsUnconnected", true, false, true, false, {"S", "X", "X"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing listens on the port: each of the three attempts is refused, and a refusal is an answer,
// so no attempt waits out the 1.5 s connect limit.
TEST_F(ProxyManagerTest, ARefusedListenerFailsEachAttemptWithoutWaitingOutTheLimit) {
    // Listening and closing at once yields a port number that should refuse connections.
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
    const int port = gone.serverPort();
    gone.close();
    makeManager(active(port));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(manager->appliedState().has_value());
    // The space after the port keeps 5000 from matching 50001.
    const QStringList lines = logLinesWith(
        QStringLiteral("[NETWORK] listener probe failed host=127.0.0.1 port=%1 ").arg(port));
    ASSERT_EQ(lines.size(), 3);
    static const QRegularExpression elapsed(QStringLiteral("elapsed_ms=(\\d+)"));
    for (const QString& line : lines) {
        const auto match = elapsed.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        // Each attempt must stay below the limit by itself; a total would hide one attempt that
        // waited while the others were quick.
        EXPECT_LT(match.captured(1).toInt(), 1500) << line.toStdString();
    }
}

TEST_F(ProxyManagerTest, ABarrierStopAlwaysCallsStopAndHoldsOffProviderStarts) {
    makeManager(inactive(listener.port()));
    ASSERT_TRUE(settle());
    // Already clear: a barrier stop still asks the plug-in and answers with its result.
    platform->stopAnswer = false;
    EXPECT_FALSE(await(barrier.waitForInactive()));
    platform->stopAnswer = true;
    EXPECT_TRUE(await(barrier.waitForInactive()));
    // One stop from creation and one for each barrier call.
    EXPECT_EQ(platform->methods().count(QStringLiteral("StopProxy")), 3);

    // After a barrier stop the provider's starts are ignored until it reports a stop...
    publish(active(listener.port()));
    ASSERT_TRUE(settle());
    // The published start was drained without reaching the plug-in: a stop asked for through the
    // barrier outranks a provider that still reports active.
    EXPECT_EQ(platform->methods().count(QStringLiteral("StartProxy:%1").arg(listener.port())), 0);
    // The reference state is the cleared one, so a barrier start finds nothing to set.
    EXPECT_FALSE(await(barrier.waitForActive()));
    EXPECT_EQ(platform->methods().count(QStringLiteral("StartProxy:%1").arg(listener.port())), 0);
    // A stop from the provider lifts the hold.
    publish(inactive(listener.port()));
    // The stop has to come first; it ends the hold, and only then does this active state lead to a
    // StartProxy.
    publish(active(listener.port()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(platform->methods().last(), QStringLiteral("StartProxy:%1").arg(listener.port()));
}

TEST_F(ProxyManagerTest, BarrierWaitsEndAt20SecondsAndWaitersShareOneOperation) {
    test::ManualTimerSource timers;
    // Set before the waits begin, so their time limit runs on the manual clock and the test takes
    // no real 20 seconds.
    barrier.setTimerSource(&timers);
    makeManager(active(listener.port()));
    // The first start is held inside the plug-in.
    platform->hold = Completer<>();
    publish(inactive(listener.port()));
    ASSERT_TRUE(settle());
    publish(active(listener.port()));
    // Waits until the start shows up in the platform's calls, so the barrier waits below join one
    // already under way.
    ASSERT_TRUE(runUntil([&] { return platform->calls.size() >= 3; }));

    auto first = barrier.waitForActive();
    auto second = barrier.waitForActive();
    // One millisecond short of the limit; the next step makes exactly 20,000 and ends both waits.
    timers.advance(std::chrono::milliseconds(19'999));
    EXPECT_TRUE(manager->isDraining());
    timers.advance(std::chrono::milliseconds(1));
    // A start that runs out of time answers false, while a stop further down throws
    // ProxyTransitionTimeout, so callers must handle the two differently.
    EXPECT_FALSE(await(first));
    EXPECT_FALSE(await(second));

    platform->holdStop = Completer<>();
    auto stop = barrier.waitForInactive();
    timers.advance(std::chrono::milliseconds(20'000));
    EXPECT_THROW(await(stop), ProxyTransitionTimeout);

    // The timed-out operations are still stuck in the platform. Both must be released, or the
    // manager could not drain here or in TearDown.
    platform->hold->complete();
    platform->holdStop->complete();
    ASSERT_TRUE(settle());
}

TEST_F(ProxyManagerTest, DisposalAnswersWaitingBarrierCallsFalse) {
    makeManager(inactive(listener.port()));
    ASSERT_TRUE(settle());
    platform->holdStop = Completer<>();
    auto stop = barrier.waitForInactive();
    // The second call is the held stop, so disposal happens while the barrier wait is truly open.
    ASSERT_TRUE(runUntil([&] { return platform->calls.size() == 2; }));
    manager->dispose();
    // Answered although the platform has not finished the stop: disposal ends the wait by itself,
    // so a caller does not hang on a manager that is gone.
    EXPECT_FALSE(await(stop));
    // Once disposed, both waits answer true at once.
    EXPECT_TRUE(await(barrier.waitForActive()));
    EXPECT_TRUE(await(barrier.waitForInactive()));
    // Lets the held stop finish after disposal, so that the manager can drain.
    platform->holdStop->complete();
    ASSERT_TRUE(settle());
}

} // namespace
} // namespace app
