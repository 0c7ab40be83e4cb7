/*
 * Checks the rules that sort a failed hosted request: whether it may move to the built-in route,
 * which short category names it, whether it surely failed before anything was sent, and which
 * stage a race failure belongs to. Tables of exception pointers go through these functions, and
 * the answers differ between them: a bare SocketError lets a POST fall back, yet it does not count
 * as failed before sending. The later tests drive a route under a manual clock for its server
 * candidates and time budget, and check which record a route is built from.
 */
#include "hosted/transport/builtin_fallback.h"
#include "hosted/transport/transport_errors.h"

#include "support/manual_timer_source.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using namespace std::chrono_literals;

// Packs an HttpClientError with a fixed message into an exception pointer. The inner error is the
// cause underneath, which some of the rules look into; {} as the status leaves it empty, so that a
// cause can be given alone.
std::exception_ptr httpError(HttpErrorKind kind, std::optional<int> status = std::nullopt,
                             std::exception_ptr inner = nullptr) {
    return std::make_exception_ptr(HttpClientError(kind, "x", status, inner));
}

TEST(TransportRulesTest, FallbackVerdicts) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        // Verdict for GET and HEAD, which have to agree in every row.
        bool get;
        // Verdict for POST, true only where get is true as well. A 503, a 500 or a receive
        // time-out lets a read be repeated but not a write, since the server may already have
        // acted on it.
        bool post;
    };
    // Used bare and as the cause of another error: kind unknown alone is refused, while the same
    // kind over this socket error passes for both methods.
    const auto socket = std::make_exception_ptr(SocketError("refused"));
    const Case cases[] = {
        {"socket error", socket, true, true},
        {"time-out", std::make_exception_ptr(TimeoutError("t")), true, true},
        {"format error", std::make_exception_ptr(FormatError("f")), false, false},
        {"503", httpError(HttpErrorKind::badResponse, 503), true, false},
        {"500", httpError(HttpErrorKind::badResponse, 500), true, false},
        {"404", httpError(HttpErrorKind::badResponse, 404), false, false},
        {"connection time-out", httpError(HttpErrorKind::connectionTimeout), true, true},
        {"connection error", httpError(HttpErrorKind::connectionError), true, true},
        {"unknown over a socket error", httpError(HttpErrorKind::unknown, {}, socket), true, true},
        {"unknown alone", httpError(HttpErrorKind::unknown), false, false},
        {"send time-out", httpError(HttpErrorKind::sendTimeout), false, false},
        {"receive time-out", httpError(HttpErrorKind::receiveTimeout), true, false},
        {"bad certificate", httpError(HttpErrorKind::badCertificate), false, false},
        {"cancel", httpError(HttpErrorKind::cancel), false, false},
    };
    for (const auto& c : cases) {
        // Lower case and padding spaces must not change the verdict.
        EXPECT_EQ(shouldFallbackHostedRequestToBuiltin(c.error, " get "), c.get) << c.name;
        EXPECT_EQ(shouldFallbackHostedRequestToBuiltin(c.error, "HEAD"), c.get) << c.name;
        EXPECT_EQ(shouldFallbackHostedRequestToBuiltin(c.error, "POST"), c.post) << c.name;
    }
}

TEST(TransportRulesTest, ErrorCategories) {
    struct Case {
        std::exception_ptr error;
        const char* category;
    };
    // Both exception types that carry a stage give "stage-" and the stage's name, even for
    // unknown. A plain TimeoutError is "timeout", whereas an HTTP connection time-out is
    // "connect-timeout"; SocketError and connectionError share "connect", and a FormatError falls
    // into "transport" together with kind unknown.
    const Case cases[] = {
        {std::make_exception_ptr(HostedRacedRequestException(HostedFallbackErrorStage::tls)),
         "stage-tls"},
        {std::make_exception_ptr(
             HostedFallbackTransportException(HostedFallbackErrorStage::connect)),
         "stage-connect"},
        {std::make_exception_ptr(
             HostedFallbackTransportException(HostedFallbackErrorStage::unknown)),
         "stage-unknown"},
        {std::make_exception_ptr(TimeoutError("t")), "timeout"},
        {std::make_exception_ptr(SocketError("s")), "connect"},
        {httpError(HttpErrorKind::connectionTimeout), "connect-timeout"},
        {httpError(HttpErrorKind::sendTimeout), "send-timeout"},
        {httpError(HttpErrorKind::receiveTimeout), "receive-timeout"},
        {httpError(HttpErrorKind::badCertificate), "certificate"},
        {httpError(HttpErrorKind::badResponse, 500), "http"},
        {httpError(HttpErrorKind::cancel), "cancel"},
        {httpError(HttpErrorKind::connectionError), "connect"},
        {httpError(HttpErrorKind::unknown), "transport"},
        {std::make_exception_ptr(FormatError("f")), "transport"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hostedTransportErrorCategory(c.error), c.category);
    }
    // These strings include the type name, unlike the bare stage names in the categories above.
    EXPECT_EQ(toString(HostedFallbackErrorStage::connect), "HostedFallbackErrorStage.connect");
    EXPECT_EQ(toString(HostedResponseSizeLimit::subscription),
              "HostedResponseSizeLimit.subscription");
}

// Only a failure that certainly happened before the request left lets a write go elsewhere.
TEST(TransportRulesTest, FailuresBeforeSending) {
    const auto socket = std::make_exception_ptr(SocketError("closed"));
    // A connection time-out, a bad certificate and a connection error without a started request
    // show that nothing was sent, as do the stages connect and tls. A bare TimeoutError or
    // SocketError does not tell when it struck, so it counts as possibly sent.
    const std::pair<std::exception_ptr, bool> cases[] = {
        {std::make_exception_ptr(HttpClientError(HttpErrorKind::connectionTimeout, "t")), true},
        {std::make_exception_ptr(HttpClientError(HttpErrorKind::badCertificate, "c")), true},
        {std::make_exception_ptr(
             HttpClientError(HttpErrorKind::connectionError, "refused", std::nullopt, socket)),
         true},
        {[&socket] {
             // Same kind and cause as the row above, but with the request marked as started: the
             // flag turns the answer to false, since a connection cut midway may have delivered
             // the write.
             HttpClientError cut(HttpErrorKind::connectionError, "closed", std::nullopt, socket);
             cut.setRequestStarted(true);
             return std::make_exception_ptr(cut);
         }(),
         false},
        {std::make_exception_ptr(HttpClientError(HttpErrorKind::receiveTimeout, "r")), false},
        {std::make_exception_ptr(HttpClientError(HttpErrorKind::badResponse, "b", 502)), false},
        {std::make_exception_ptr(
             HostedFallbackTransportException(HostedFallbackErrorStage::connect)),
         true},
        {std::make_exception_ptr(HostedFallbackTransportException(HostedFallbackErrorStage::tls)),
         true},
        {std::make_exception_ptr(HostedFallbackTransportException(HostedFallbackErrorStage::send)),
         false},
        {std::make_exception_ptr(TimeoutError("t")), false},
        {socket, false},
    };
    int row = 0;
    for (const auto& [error, before] : cases) {
        EXPECT_EQ(failedBeforeSendingHostedRequest(error), before) << "row " << row++;
    }
}

TEST(TransportRulesTest, RaceFailureStages) {
    struct Case {
        std::exception_ptr error;
        // Empty for a cancelled request, which is no failure of a stage.
        std::optional<HostedFallbackErrorStage> stage;
    };
    using S = HostedFallbackErrorStage;
    // The cause goes before the kind: a receive time-out over a SocketError gives connect, while
    // without a cause it gives receive. Kind unknown takes tls from the exception inside it and
    // stays unknown when there is none.
    const Case cases[] = {
        {httpError(HttpErrorKind::cancel), std::nullopt},
        {std::make_exception_ptr(HostedRacedRequestException(S::send)), S::send},
        {std::make_exception_ptr(SocketError("s")), S::connect},
        {std::make_exception_ptr(TimeoutError("t")), S::connect},
        {std::make_exception_ptr(FormatError("f")), S::unknown},
        {httpError(HttpErrorKind::unknown, {},
                   std::make_exception_ptr(HostedFallbackTransportException(S::tls))),
         S::tls},
        {httpError(HttpErrorKind::receiveTimeout, {}, std::make_exception_ptr(SocketError("s"))),
         S::connect},
        {httpError(HttpErrorKind::connectionTimeout), S::connect},
        {httpError(HttpErrorKind::sendTimeout), S::send},
        {httpError(HttpErrorKind::receiveTimeout), S::receive},
        {httpError(HttpErrorKind::badCertificate), S::tls},
        {httpError(HttpErrorKind::badResponse, 500), S::response},
        {httpError(HttpErrorKind::unknown), S::unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuiltinSsHostedRequestFallback::raceFailureStage(c.error), c.stage);
    }
}

TEST(TransportRulesTest, OnlyHttpsOnPort443) {
    // Refused for a scheme other than https, for an explicit port other than 443, and for an empty
    // host.
    for (const char* url :
         {"http://api.example.com/x", "https://api.example.com:8443/x", "https:///nohost"}) {
        try {
            BuiltinSsHostedRequestFallback::validateFallbackUri(QUrl(url));
            // Reached only when nothing was thrown; an exception of another type leaves the loop
            // and fails the test as well.
            ADD_FAILURE() << url;
        } catch (const StateError& e) {
            EXPECT_STREQ(e.what(), "The hosted fallback accepts HTTPS on port 443 only.");
        }
    }
    // The port may be written out or left to the default of the scheme.
    EXPECT_NO_THROW(
        BuiltinSsHostedRequestFallback::validateFallbackUri(QUrl("https://api.example.com:443/x")));
    EXPECT_NO_THROW(
        BuiltinSsHostedRequestFallback::validateFallbackUri(QUrl("https://api.example.com/x")));
}

// Builds routes on a manual timer source and on a clock derived from it, so that cooling times and
// deadlines move only when a test calls advance().
class CandidateRulesTest : public ::testing::Test {
protected:
    std::shared_ptr<BuiltinSsHostedRequestFallback> fallback(const QString& host) {
        // The clock callback captures the fixture, so a route must not be used after it is gone;
        // the tests hold their routes in local variables, which go first.
        return BuiltinSsHostedRequestFallback::create(
            {host, 8388, "secret"}, {&m_timers, [this] { return m_timers.now() + 1'000'000ms; }});
    }
    test::ManualTimerSource m_timers;
};

TEST_F(CandidateRulesTest, SanitisingKeepsTheConfiguredServerLast) {
    const auto route = fallback("SS.example.com");
    // The first entry is trimmed, the second is its duplicate in another case, the empty one is
    // dropped, and the last is the configured server, which goes to the end in its configured
    // spelling.
    EXPECT_EQ(route->sanitizeServerCandidates(
                  {" alt.example.com ", "ALT.example.com", "", "SS.EXAMPLE.COM"}),
              (QStringList{"alt.example.com", "SS.example.com"}));
    EXPECT_EQ(route->sanitizeServerCandidates({"SS.example.com"}), QStringList{"SS.example.com"});
}

TEST_F(CandidateRulesTest, CoolingLastsTwoMinutesAndNeverTouchesTheConfiguredServer) {
    const auto route = fallback("cool.example.com");
    const QStringList answer{"other.example.com"};
    // Recorded with a capital and a trailing space, yet it has to cool the candidate written as
    // other.example.com.
    route->recordCandidateFailure("Other.example.com ");
    route->recordCandidateFailure("cool.example.com");
    m_timers.advance(119s);
    // One second short of the two minutes the candidate is still left out, while the configured
    // server stays although its own failure was recorded.
    EXPECT_EQ(route->sanitizeServerCandidates(answer), QStringList{"cool.example.com"});
    // The second argument lets cooling candidates in.
    EXPECT_EQ(route->sanitizeServerCandidates(answer, true),
              (QStringList{"other.example.com", "cool.example.com"}));
    // Another route to another server keeps its own entries.
    EXPECT_EQ(fallback("else.example.com")->sanitizeServerCandidates(answer),
              (QStringList{"other.example.com", "else.example.com"}));
    // At exactly 120 s the entry has run out.
    m_timers.advance(1s);
    EXPECT_EQ(route->sanitizeServerCandidates(answer),
              (QStringList{"other.example.com", "cool.example.com"}));

    // A success ends the cooling at once, without any time passing.
    route->recordCandidateFailure("other.example.com");
    route->recordCandidateSuccess("OTHER.example.com");
    EXPECT_EQ(route->sanitizeServerCandidates(answer).size(), 2);
}

TEST_F(CandidateRulesTest, TimeBudget) {
    const auto route = fallback("budget.example.com");
    // Same formula as the clock given to the route in fallback(), so the deadlines below are
    // relative to the route's own time.
    const auto now = m_timers.now() + 1'000'000ms;
    // The time left is divided among the candidates and held between 1 ms and 8 s: 30 s / 3 gives
    // 10 s, cut to 8 s; 9 s / 3 gives 3 s; 1 ms / 3 would round down to 0 and is raised to 1 ms.
    EXPECT_EQ(route->fairCandidateTimeout(now + 30s, 3), 8000ms);
    EXPECT_EQ(route->fairCandidateTimeout(now + 9s, 3), 3000ms);
    EXPECT_EQ(route->fairCandidateTimeout(now + 1ms, 3), 1ms);
    // The smaller of the time left and the given cap.
    EXPECT_EQ(route->remaining(now + 30s, 12s), 12s);
    EXPECT_EQ(route->remaining(now + 5s, 12s), 5s);
    // A deadline equal to now is already spent. Both functions throw then instead of returning
    // zero, and remaining() reports the connect stage.
    for (const auto deadline : {now, now - 1ms}) {
        try {
            route->remaining(deadline, 12s);
            ADD_FAILURE();
        } catch (const HostedFallbackTransportException& e) {
            EXPECT_EQ(e.stage(), HostedFallbackErrorStage::connect);
        }
        EXPECT_THROW(route->fairCandidateTimeout(deadline, 1), HostedFallbackTransportException);
    }
}

TEST(TransportFactoryTest, TheRemoteRecordDecidesOnceLoaded) {
    const HostedBuiltinProxyRecord brand{true, "brand.example.com", 8388, "b"};
    const HostedBuiltinProxyRecord remoteOff{false, "", 0, ""};
    // Loaded and switched off: the remote record wins over the enabled brand record, so no route
    // is made.
    EXPECT_EQ(createHostedRequestFallback(selectHostedBuiltinProxyRecord(true, remoteOff, brand)),
              nullptr);
    // Not loaded yet: the remote record is ignored and the brand's endpoint is used.
    const auto beforeLoad =
        createHostedRequestFallback(selectHostedBuiltinProxyRecord(false, remoteOff, brand));
    ASSERT_NE(beforeLoad, nullptr);
    EXPECT_EQ(beforeLoad->endpoint(), (HostedBuiltinProxyEndpoint{"brand.example.com", 8388, "b"}));
    // Compares pointers while the first route is still held: equal settings do not give the same
    // object again.
    EXPECT_NE(createHostedRequestFallback(brand), beforeLoad);
}

} // namespace
} // namespace app
