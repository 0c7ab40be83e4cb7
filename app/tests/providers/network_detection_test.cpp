/*
 * Drives the debounced address lookup against a loopback HTTP server and checks when a request
 * goes out and what state its answer leaves. Two kinds of time are at work: the detection's delays
 * pass only when a test advances the manual timers, while HTTP answers arrive in real time and
 * need the event loop spun. A test therefore calls use() first, starts a check, advances past the
 * debounce and then spins until a counter or the state shows the answer.
 */
#include "providers/app/network_detection.h"

#include "hosted/transport/request.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers_test_support.h"
#include "support/local_http_server.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace app {
namespace {

using namespace std::chrono_literals;

// Spins the event loop until done holds, at most limit.
template <class Done>
bool spinUntil(Done done, std::chrono::milliseconds limit = 5s) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Processing events returns at once when none are pending, so the short sleep keeps the
        // wait from using a full core.
        std::this_thread::sleep_for(1ms);
    }
    // Asked once more so that a condition met during the last turn, just as the limit ran out,
    // still counts.
    return done();
}

// Counts a lookup on both sides of its await, so equal counters mean that none is still out. A
// cancelled lookup counts as answered too once its await returns, which TearDown and the
// cancellation test rely on.
QCoro::Task<Result<IpInfo>> countedCheck(Request* request, HostedCancelToken token, int* started,
                                         int* answered) {
    ++*started;
    auto lookup = request->checkIp(true, std::move(token));
    Result<IpInfo> result = co_await std::move(lookup);
    ++*answered;
    co_return result;
}

// A lookup service on loopback: /ip answers with the number of the request in its address,
// /fail fails, /hold answers once the test lets it.
class NetworkDetectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& routes = m_server.routes();
        routes.Get("/ip", [this](const httplib::Request&, httplib::Response& res) {
            const int n = ++m_hits;
            res.set_content(R"({"ip":"192.0.2.)" + std::to_string(n) + R"(","country":"NL"})",
                            "application/json");
        });
        routes.Get("/fail", [this](const httplib::Request&, httplib::Response& res) {
            ++m_hits;
            res.status = 500;
        });
        routes.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            ++m_hits;
            // Gives up after 500 waits of 10 ms, about five seconds, so the handler ends even if
            // it is never released.
            for (int i = 0; i < 500 && !m_release; ++i) {
                std::this_thread::sleep_for(10ms);
            }
            res.set_content(R"({"ip":"198.51.100.1","country":"JP"})", "application/json");
        });
        m_server.start();
    }
    void TearDown() override {
        // Set first so that a handler still waiting in /hold can return before the server is
        // stopped.
        m_release = true;
        // Lookups still out end, cancelled, before their container and client go.
        if (m_clocked) {
            detection().cancelPendingCheck();
            EXPECT_TRUE(spinUntil([&] { return m_answered == m_started; }));
        }
        m_server.stop();
    }

    // The detection over a lookup at path.
    void use(const char* path) {
        Request::Settings settings;
        settings.ipServices = {
            {QUrl(QString::fromStdString(m_server.url(path))), IpInfo::fromIpCountryJson}};
        // Keeps the lookup off any proxy configured on the machine, so that it goes straight to
        // the loopback server.
        settings.findProxy = [](const QUrl&) { return QStringLiteral("DIRECT"); };
        m_request = std::make_unique<Request>(settings);
        m_clocked = std::make_unique<test::ClockedContainer>(std::vector<Override>{
            ipCheckerProvider.overrideWithValue(IpChecker{[this](HostedCancelToken token) {
                return countedCheck(m_request.get(), std::move(token), &m_started, &m_answered);
            }})});
        container().notifier(initProvider)->setState(true);
        setRunning(false);
    }

    ProviderContainer& container() { return *m_clocked->container; }
    test::ManualTimerSource& timers() { return m_clocked->timers; }
    NetworkDetection& detection() { return *container().notifier(networkDetectionProvider); }
    NetworkDetectionState state() { return container().read(networkDetectionProvider); }
    // Running is expressed by a run time being present, even one of 0; stopped is the empty
    // optional.
    void setRunning(bool on) {
        container()
            .notifier(runTimeProvider)
            ->setState(on ? std::optional<int64_t>(0) : std::optional<int64_t>());
    }
    void setSystemProxy(bool on) {
        container().notifier(networkSettingProvider)->update([on](NetworkProps p) {
            p.systemProxy = on;
            return p;
        });
    }
    // Runs one debounced check to its answer.
    void checkToTheEnd() {
        // Waits for one answer more than before, not for a fixed total, so a test can call this
        // repeatedly. It advances by the debounce alone and so does not suit a check that also
        // waits for the system proxy to settle. A failed ASSERT leaves only this helper, not the
        // calling test.
        const int before = m_answered;
        detection().startCheck();
        timers().advance(NetworkDetection::kDebounce);
        ASSERT_TRUE(spinUntil([&] { return m_answered > before; }));
    }

    test::LocalHttpServer m_server;
    // Atomic because the server's handler threads write it while the test's thread reads it;
    // m_release crosses threads the other way.
    std::atomic<int> m_hits{0};
    int m_started = 0;
    int m_answered = 0;
    std::atomic<bool> m_release{false};
    // Declared before the container so that it is destroyed after it, as the container's checker
    // calls into this client.
    std::unique_ptr<Request> m_request;
    std::unique_ptr<test::ClockedContainer> m_clocked;
};

TEST_F(NetworkDetectionTest, CallsWithinTheQuietPeriodMakeOneCheck) {
    use("/ip");
    // The calls fall at 0, 100 and 200 ms, and the clock then stands at 300. Another 199 makes
    // 499, one short of 300 ms after the last call; the next millisecond starts the check.
    for (int i = 0; i < 3; ++i) {
        detection().startCheck();
        timers().advance(100ms);
    }
    timers().advance(199ms);
    EXPECT_EQ(m_hits, 0);
    timers().advance(1ms);
    EXPECT_TRUE(state().isLoading);
    ASSERT_TRUE(spinUntil([&] { return !state().isLoading; }));
    EXPECT_EQ(state().ipInfo, (IpInfo{"192.0.2.1", "NL"}));
    EXPECT_EQ(m_hits, 1);
}

TEST_F(NetworkDetectionTest, ALateAnswerOfACancelledCheckIsIgnored) {
    use("/hold");
    detection().startCheck();
    timers().advance(NetworkDetection::kDebounce);
    // The request must have reached the server before the cancel, so that a lookup in flight is
    // cancelled and not merely a pending debounce.
    ASSERT_TRUE(spinUntil([&] { return m_hits == 1; }));
    detection().cancelPendingCheck();
    EXPECT_EQ(state(), (NetworkDetectionState{false, std::nullopt}));
    m_release = true;
    ASSERT_TRUE(spinUntil([&] { return m_answered == 1; }));
    EXPECT_EQ(state(), (NetworkDetectionState{false, std::nullopt}));
    // Nor does a timer of the cancelled session fire.
    timers().advance(NetworkDetection::kTimeoutDisplay);
    EXPECT_EQ(state(), (NetworkDetectionState{false, std::nullopt}));
}

TEST_F(NetworkDetectionTest, AKnownDirectAddressIsNotAskedForAgain) {
    use("/ip");
    checkToTheEnd();
    ASSERT_TRUE(state().ipInfo);
    detection().startCheck();
    timers().advance(NetworkDetection::kDebounce);
    EXPECT_EQ(state().ipInfo->ip, "192.0.2.1");
    EXPECT_FALSE(state().isLoading);

    // Without the system proxy a check while running has no settle delay, which checkToTheEnd
    // would not advance through.
    setSystemProxy(false);
    setRunning(true);
    checkToTheEnd();
    // Had the repeated stopped check sent a request, it would have used up number 2 and this
    // address would end in 3.
    EXPECT_EQ(state().ipInfo->ip, "192.0.2.2");
    // The first stopped check after the proxy ran asks again.
    setRunning(false);
    checkToTheEnd();
    EXPECT_EQ(state().ipInfo->ip, "192.0.2.3");
    EXPECT_EQ(m_hits, 3);
}

TEST_F(NetworkDetectionTest, ThroughTheSystemProxyTheLookupWaitsForItToSettle) {
    use("/ip");
    setRunning(true);
    setSystemProxy(true);
    detection().startCheck();
    timers().advance(NetworkDetection::kDebounce);
    // The settle delay counts from the end of the debounce, so the lookup is due only after both
    // have passed in full. Stopping 1 ms short tests that boundary.
    timers().advance(NetworkDetection::kProxySettleDelay - 1ms);
    spinUntil([] { return false; }, 200ms); // nothing may reach the server meanwhile
    EXPECT_EQ(m_hits, 0);
    EXPECT_TRUE(state().isLoading);
    timers().advance(1ms);
    ASSERT_TRUE(spinUntil([&] { return state().ipInfo.has_value(); }));
    EXPECT_EQ(m_hits, 1);
}

TEST_F(NetworkDetectionTest, AFailedCheckShowsTheTimeoutTwoSecondsLaterUnlessANewOneStarts) {
    use("/fail");
    checkToTheEnd();
    timers().advance(NetworkDetection::kTimeoutDisplay - 1ms);
    // A failure does not show at once: the state stays loading with no address until the display
    // delay has passed.
    EXPECT_EQ(state(), (NetworkDetectionState{true, std::nullopt}));
    timers().advance(1ms);
    EXPECT_EQ(state(), (NetworkDetectionState{false, std::nullopt}));

    checkToTheEnd();
    // Counted from the second failure, 1 s, the debounce and another 1 s add up to more than two
    // seconds. A display timer left over from that failure would have ended the loading state by
    // then, so the new check must have dropped it.
    timers().advance(1s);
    detection().startCheck();
    timers().advance(NetworkDetection::kDebounce);
    timers().advance(1s); // past the first failure's two seconds
    EXPECT_EQ(state(), (NetworkDetectionState{true, std::nullopt}));
}

} // namespace
} // namespace app
