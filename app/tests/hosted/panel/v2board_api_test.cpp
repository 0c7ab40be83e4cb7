/*
 * Runs V2BoardApi against a fake panel and against a scripted gateway, and checks which address
 * gets a request, how often it is sent and which message the caller sees. The fixture starts a
 * panel for each test and builds API objects whose address list, gateway and API base URL the test
 * chooses. Failures go through messageOf, which turns the thrown HostedApiException into a text
 * and a status to compare. Request counts at the panel then show whether a call was repeated,
 * moved on or held back. The gateway tests reuse this fixture, and there the same counts show
 * whether the direct route was taken.
 */
#include "hosted/panel/v2board_api.h"

#include "hosted/panel/hosted_api_errors.h"
#include "support/async.h"
#include "support/chinese_texts.h"
#include "support/fake_v2board_panel.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace app {
namespace {

using test::FakeV2BoardPanel;

// A port on which nothing listens.
int closedPort() {
    QTcpServer probe;
    // No port is named, so the system picks a free one. Its number is read before probe is
    // destroyed, which closes the listener, so a later connection finds nobody there unless
    // another process takes the port in between.
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Runs the call and returns the message of the HostedApiException it throws. Other exception types
// pass through to the test framework. If nothing is thrown, a failure is recorded, the result is
// empty and *status keeps the value it had before the call.
QString messageOf(const std::function<void()>& run, std::optional<int>* status = nullptr) {
    try {
        run();
    } catch (const HostedApiException& e) {
        if (status) {
            *status = e.statusCode();
        }
        return e.message();
    }
    ADD_FAILURE() << "no HostedApiException";
    return {};
}

// A gateway that answers from a script and records every call.
class FakeGateway : public HostedPanelGateway {
public:
    struct Call {
        QString base, method, path;
    };
    // Must be set before the first request, because calling an empty std::function throws
    // std::bad_function_call. It may throw instead of returning, and the exception then reaches
    // whoever awaits the request.
    std::function<Json(const Call&)> answer;
    std::vector<Call> calls;

    QCoro::Task<Json> request(QString baseUrl, QString method, QString path, std::optional<Json>,
                              std::optional<Json>, std::optional<QString>) override {
        // Recorded before the script runs, so a call whose answer throws is counted too. The
        // unnamed arguments are dropped and cannot be checked through this fake.
        calls.push_back({baseUrl, method, path});
        co_return answer(calls.back());
    }
};

// After this failure the tests expect the next base to be tried and, when no base gives a final
// answer, a read to be sent directly to the panel.
HostedPanelGatewayError gatewayUnavailable() {
    return HostedPanelGatewayError(QStringLiteral("服务响应不是加密数据。"), 404, true, false);
}
// The tests expect this answer to end the call at the base that gave it, with status 400 passed on
// to the caller.
HostedPanelGatewayError refusedBusiness() {
    return HostedPanelGatewayError(QStringLiteral("邮箱或密码错误"), 400, false, true);
}
// No status, since no answer came. The tests expect the next base to be tried, but an outcome made
// only of these failures ends the call with gatewaysFailed.
HostedPanelGatewayError cannotConnect() {
    return HostedPanelGatewayError(QStringLiteral("connect failed"), std::nullopt, false, false);
}

// m_panel is declared before m_api, so the API object is destroyed first and the panel is still
// there while that happens.
class V2BoardApiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::trustTestCertificateAuthority(); }
    void SetUp() override {
        // The spaces around the password are deliberate: an API that trimmed it would fail to sign
        // in, and the tests that call signIn would notice.
        m_panel.addUser("user@example.com", {.password = " secret "});
        m_panel.start();
        m_api = makeApi({m_panel.baseUrl()});
    }

    // The address list and the API base URL are copied into the callbacks, so they are fixed when
    // this is called. Leaving out apiBase means the fixture's own panel, and leaving out the
    // gateway leaves just the direct route.
    std::unique_ptr<V2BoardApi> makeApi(QStringList trusted,
                                        std::shared_ptr<HostedPanelGateway> gateway = nullptr,
                                        std::optional<QString> apiBase = std::nullopt) {
        const QString base = apiBase.value_or(m_panel.baseUrl());
        return std::make_unique<V2BoardApi>([base] { return base; }, [trusted] { return trusted; },
                                            std::move(gateway), [] { return nullptr; });
    }

    // The e-mail carries spaces that the API has to remove, while the password must keep its own
    // to match the account added in SetUp.
    QString signIn(V2BoardApi& api) {
        return test::await(
                   api.login(QStringLiteral("  user@example.com "), QStringLiteral(" secret ")))
            .authData;
    }

    FakeV2BoardPanel m_panel;
    std::unique_ptr<V2BoardApi> m_api;
};

TEST_F(V2BoardApiTest, SignsInAndReadsTheAccountWithTheCredential) {
    const QString auth = signIn(*m_api);
    EXPECT_TRUE(auth.startsWith(u"Bearer token-"));
    // The e-mail is trimmed, the password sent exactly as typed.
    const auto form = m_panel.lastParams("/api/v1/passport/auth/login");
    EXPECT_EQ(form.find("email")->second, "user@example.com");
    EXPECT_EQ(form.find("password")->second, " secret ");
    EXPECT_EQ(m_panel.lastHeader("/api/v1/passport/auth/login", "Content-Type"),
              "application/x-www-form-urlencoded");

    const HostedAccount account = test::await(m_api->getAccount(auth));
    EXPECT_EQ(account.email, u"user@example.com");
    EXPECT_EQ(account.planId, 1);
    // The credential from the login goes into the header unchanged, with its "Bearer " prefix, so
    // nothing may add that prefix a second time.
    EXPECT_EQ(m_panel.lastHeader("/api/v1/user/info", "Authorization"), auth.toStdString());
    const HostedSubscription subscription = test::await(m_api->getSubscription(auth));
    EXPECT_EQ(subscription.planName, u"Standard");
    EXPECT_EQ(test::await(m_api->getPlans(auth)).size(), 2);
    EXPECT_EQ(test::await(m_api->getNotices(auth)).size(), 1);
    const auto notices = m_panel.lastParams("/api/v1/user/notice/fetch");
    EXPECT_EQ(notices.find("current")->second, "1");
    EXPECT_EQ(notices.find("pageSize")->second, "100");
    EXPECT_EQ(test::await(m_api->getUserConfig(auth)).currencySymbol, u"$");
}

TEST_F(V2BoardApiTest, WrongPasswordGivesThePanelsMessageAndIsSentOnce) {
    std::optional<int> status;
    const QString message = messageOf(
        [&] { test::await(m_api->login(QStringLiteral("user@example.com"), QStringLiteral("x"))); },
        &status);
    EXPECT_EQ(message, hosted_messages::wrongCredentials());
    EXPECT_EQ(status, 500);
    // The panel answers a wrong password with 500, which for a read could be a reason to ask
    // elsewhere. A login is a write, so one request is all that may arrive.
    EXPECT_EQ(m_panel.requests("/api/v1/passport/auth/login"), 1);
}

TEST_F(V2BoardApiTest, ReadsFailOverToTheNextDomainWhenOneCannotBeReached) {
    const QString dead = QStringLiteral("https://127.0.0.1:%1").arg(closedPort());
    // The dead address is both the first domain and the API base URL, so the sign-in and the
    // account read each have to get past it before the panel can answer.
    auto api = makeApi({dead, m_panel.baseUrl()}, nullptr, dead);
    const QString auth = signIn(*api);
    EXPECT_EQ(test::await(api->getAccount(auth)).email, u"user@example.com");
    EXPECT_EQ(m_panel.requests("/api/v1/user/info"), 1);
}

// A write goes on to the next domain only when it never reached the panel: a 500 is reported.
// An API object that goes while its request waits for the panel: the request ends as failed,
// without trying the next domain, and touches nothing of the object (AddressSanitizer watches).
TEST_F(V2BoardApiTest, ARequestWhoseApiObjectGoesEndsAsFailed) {
    // The delay keeps the request open long enough to destroy the API object while it waits. The
    // second address is the one that a wrong retry would go to.
    m_panel.setDelay("/api/v1/guest/comm/config", std::chrono::milliseconds(300));
    auto api =
        makeApi({m_panel.baseUrl(), QStringLiteral("https://127.0.0.1:%1").arg(closedPort())});
    auto pending = api->getGuestConfig();
    // Waits until the panel has counted the request. Destroying the object sooner could test a
    // request that was never sent.
    ASSERT_TRUE(test::runUntil([&] { return m_panel.requests("/api/v1/guest/comm/config") > 0; }));
    api.reset();
    EXPECT_THROW(test::await(std::move(pending)), HostedApiException);
}

TEST_F(V2BoardApiTest, AWriteAnswered500IsNeverRepeated) {
    FakeV2BoardPanel second;
    // The second panel issues its own tokens, so a credential from m_panel means nothing to it.
    // The last part of the test relies on that.
    second.addUser("user@example.com", {.password = "pw"});
    second.start();
    auto api = makeApi({m_panel.baseUrl(), second.baseUrl()});
    const QString auth = signIn(*api);
    m_panel.setOverride("/api/v1/user/ticket/save", FakeV2BoardPanel::Override{});
    std::optional<int> status;
    messageOf([&] { test::await(api->createTicket(auth, 1, "m", "s")); }, &status);
    EXPECT_EQ(status, 500);
    EXPECT_EQ(m_panel.requests("/api/v1/user/ticket/save"), 1);
    EXPECT_EQ(second.requests("/api/v1/user/ticket/save"), 0);

    // A read that gets a 502 page moves on, and the second panel refuses the foreign token.
    m_panel.setOverride("/api/v1/user/info",
                        FakeV2BoardPanel::Override{502, "<html>bad gateway</html>", "text/html"});
    messageOf([&] { test::await(api->getAccount(auth)); }, &status);
    EXPECT_EQ(second.requests("/api/v1/user/info"), 1);
    // The status is that of the last domain asked: the 502 from the first panel is replaced by the
    // 403 from the second.
    EXPECT_EQ(status, 403);
}

TEST_F(V2BoardApiTest, AWriteThatCouldNotConnectGoesToTheNextDomain) {
    const QString dead = QStringLiteral("https://127.0.0.1:%1").arg(closedPort());
    auto api = makeApi({dead, m_panel.baseUrl()});
    const QString auth = signIn(*api);
    test::await(api->createTicket(auth, 2, QStringLiteral(" help "), QStringLiteral(" subj ")));
    // Exactly one ticket shows that moving on to another domain did not write twice. Subject and
    // message were given with spaces around them and arrive trimmed.
    ASSERT_EQ(m_panel.tickets().size(), 1u);
    EXPECT_EQ(m_panel.tickets()[0].subject, "subj");
    EXPECT_EQ(m_panel.tickets()[0].message, "help");
}

// With the API base URL alone (no trusted domain) an answer is judged once, where it came from.
TEST_F(V2BoardApiTest, AnswersOfTheWrongShapeAndRefusalsGetFixedMessages) {
    test::speakChinese();
    m_api = makeApi({});
    const QString auth = signIn(*m_api);
    // An empty message means that no particular text is expected; the case then has to pass just
    // the general check at the end of the loop.
    struct Case {
        int status;
        const char* body;
        const char* contentType;
        QString message;
    };
    // 100,000 nested arrays, as a body and as a JSON text inside a JSON string: each is refused
    // as too deep instead of exhausting the stack of the reader and of every copy after it.
    const std::string deep(100'000, '[');
    // The cases hold pointers into deep and deepInString, so both strings must stay alive and
    // unchanged until the loop is done.
    const std::string deepInString = '"' + deep + '"';
    // The first body is well-formed JSON with a data object, but plan_id alone does not make an
    // account, so it is refused by shape and not by syntax.
    const Case cases[] = {
        {200, R"({"data":{"plan_id":1}})", "application/json", hosted_messages::unexpectedShape()},
        {401, "", "text/plain", hosted_messages::abnormalAnswer()},
        {200, R"({"message":"账号已封禁"})", "application/json", QString()},
        {200, deep.c_str(), "application/json", hosted_messages::unexpectedShape()},
        {500, deep.c_str(), "application/json", QString()},
        {400, deepInString.c_str(), "application/json", QString()},
    };
    for (const auto& c : cases) {
        m_panel.setOverride("/api/v1/user/info",
                            FakeV2BoardPanel::Override{c.status, c.body, c.contentType});
        const QString message = messageOf([&] { test::await(m_api->getAccount(auth)); });
        if (!c.message.isEmpty()) {
            EXPECT_EQ(message, c.message) << c.body;
        }
        // Whatever the panel wrote, the user may see just a text from the permitted set or
        // invalidAddress. A panel's own wording outside that set must not come through.
        EXPECT_TRUE(hosted_messages::allowed().contains(message) ||
                    message == hosted_messages::invalidAddress())
            << message.toStdString();
    }
}

TEST_F(V2BoardApiTest, AnApiBaseWithAPathPrefixesEveryEndpoint) {
    // Trailing slashes of the base are dropped and exactly one is put before the endpoint:
    // "/prefix//" with "/api/v1/user/info" gives "/prefix/api/v1/user/info". An endpoint written
    // without its leading slash is accepted as well.
    auto api = makeApi({}, nullptr, m_panel.baseUrl() + QStringLiteral("/prefix//"));
    EXPECT_EQ(api->resolve(QStringLiteral("/api/v1/user/info"), std::nullopt).path(),
              u"/prefix/api/v1/user/info");
    EXPECT_EQ(api->resolve(QStringLiteral("api/v1/user/info"), Json{{"a", 1}}).query(), u"a=1");
}

TEST_F(V2BoardApiTest, OrdersCarryTheirFieldsAndReadTheTradeNumber) {
    test::speakChinese();
    const QString auth = signIn(*m_api);
    // A coupon of nothing but spaces counts as no coupon, so the form must lack the coupon_code
    // field altogether instead of sending it blank. The period year is sent as "year_price".
    const QString tradeNo =
        test::await(m_api->createOrder(auth, HostedPlanPeriod::year, 2, QStringLiteral("  ")));
    EXPECT_EQ(tradeNo, u"T1");
    const auto form = m_panel.lastParams("/api/v1/user/order/save");
    EXPECT_EQ(form.find("period")->second, "year_price");
    EXPECT_EQ(form.count("coupon_code"), 0u);
    const auto orders = test::await(m_api->getOrders(auth));
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders[0].tradeNo, u"T1");

    // Query values reach the panel exactly as given, "+" and "%" included.
    for (const char* written : {"2026+01%41", "a b&c=d", "订单#1"}) {
        SCOPED_TRACE(written);
        EXPECT_EQ(test::await(m_api->checkOrder(auth, QString::fromUtf8(written))), 0);
        const auto query = m_panel.lastParams("/api/v1/user/order/check");
        ASSERT_EQ(query.count("trade_no"), 1u);
        EXPECT_EQ(query.find("trade_no")->second, written);
    }
}

TEST(V2BoardApiRules, ReplaySafeReadsLabelsAndCategories) {
    // The method is compared without regard to case, and a path prefix before "/api/v1" does not
    // matter. GET alone is not enough, though: the invite/save path is refused even as a GET.
    EXPECT_TRUE(V2BoardApi::isReplaySafeHostedApiRead("get", "/x/api/v1/user/info"));
    EXPECT_FALSE(V2BoardApi::isReplaySafeHostedApiRead("POST", "/api/v1/user/info"));
    EXPECT_FALSE(V2BoardApi::isReplaySafeHostedApiRead("GET", "/api/v1/user/invite/save"));
    EXPECT_EQ(V2BoardApi::hostedEndpointLabel("/api/v1/passport/auth/login"), u"login");
    EXPECT_EQ(V2BoardApi::hostedEndpointLabel("/api/v1/user/getSubscribe"), u"subscription");
    // A path without a label of its own gets the general word "request".
    EXPECT_EQ(V2BoardApi::hostedEndpointLabel("/api/v1/user/ticket/save"), u"request");
    const std::pair<int, const char*> categories[] = {{204, "success"},
                                                      {404, "client-error"},
                                                      {503, "server-error"},
                                                      {302, "redirect"},
                                                      {0, "invalid"}};
    for (const auto& [status, category] : categories) {
        EXPECT_EQ(V2BoardApi::statusCategory(status), QString::fromLatin1(category));
    }
    // A space becomes "%20" and not "+", and "&" becomes "%26". The fields keep the order in which
    // they were given, so n stays before f, and a boolean is written as a word.
    EXPECT_EQ(encodeHostedForm(Json{{"email", "a b&c"}, {"n", 3}, {"f", false}}),
              "email=a%20b%26c&n=3&f=false");
}

class GatewayStageTest : public V2BoardApiTest {
protected:
    // Shared with the API object, so a test can replace the script or read the recorded calls
    // after the API has been built.
    std::shared_ptr<FakeGateway> m_gateway = std::make_shared<FakeGateway>();
    QStringList m_bases{QStringLiteral("https://a.example"), QStringLiteral("https://b.example")};
};

TEST_F(GatewayStageTest, AnAuthoritativeAnswerEndsTheCallWithoutTheDirectRoute) {
    // The first base is unavailable, which alone would open the direct route for this read. The
    // second base refuses, and that refusal settles the call: status 400 is reported and the panel
    // sees no request.
    m_gateway->answer = [](const FakeGateway::Call& call) -> Json {
        if (call.base == u"https://a.example") {
            throw gatewayUnavailable();
        }
        throw refusedBusiness();
    };
    auto api = makeApi(m_bases, m_gateway);
    std::optional<int> status;
    EXPECT_EQ(messageOf([&] { test::await(api->getGuestConfig()); }, &status),
              hosted_messages::wrongCredentials());
    EXPECT_EQ(status, 400);
    EXPECT_EQ(m_panel.requests("/api/v1/guest/comm/config"), 0);
}

TEST_F(GatewayStageTest, UnavailableGatewaysSendReadsDirectAndUnreachableOnesFail) {
    m_gateway->answer = [](const FakeGateway::Call&) -> Json { throw gatewayUnavailable(); };
    auto api = makeApi(m_bases, m_gateway);
    // The trusted bases are only the gateway's; the direct route has no domain of its own here,
    // so the API base URL (the fake panel) answers.
    auto direct = std::make_unique<V2BoardApi>([this] { return m_panel.baseUrl(); },
                                               [] { return QStringList(); }, m_gateway,
                                               [] { return nullptr; });
    EXPECT_TRUE(test::await(direct->getGuestConfig()).appUrl.has_value());
    EXPECT_EQ(m_panel.requests("/api/v1/guest/comm/config"), 1);

    // The API built earlier holds the same gateway object, so it follows the new script. With
    // every base unreachable, the read ends in an error.
    m_gateway->answer = [](const FakeGateway::Call&) -> Json { throw cannotConnect(); };
    EXPECT_EQ(messageOf([&] { test::await(api->getGuestConfig()); }),
              hosted_messages::gatewaysFailed());
}

TEST_F(GatewayStageTest, AWriteGoesOnceToTheBaseWhoseProbeAnswered) {
    // A login is a write, so a harmless read is sent first to find a base that answers. The probe
    // fails at a.example and succeeds at b.example, and the login is then posted to b.example
    // alone, which makes three calls.
    m_gateway->answer = [](const FakeGateway::Call& call) -> Json {
        if (call.base == u"https://a.example") {
            throw cannotConnect();
        }
        if (call.path.endsWith(u"/guest/comm/config")) {
            return Json{{"is_email_verify", 0}};
        }
        return Json{{"auth_data", "Bearer g"}};
    };
    auto api = makeApi(m_bases, m_gateway);
    EXPECT_EQ(test::await(api->login(QStringLiteral("u@e.x"), QStringLiteral("p"))).authData,
              u"Bearer g");
    ASSERT_EQ(m_gateway->calls.size(), 3u);
    EXPECT_EQ(m_gateway->calls[2].base, u"https://b.example");
    EXPECT_EQ(m_gateway->calls[2].method, u"POST");

    // Without an answering probe and without an unavailable one, nothing is sent.
    m_gateway->calls.clear();
    // Now the three recorded calls are probes: a.example, b.example and the API base URL. None
    // answered, so the login itself is never sent, neither through the gateway nor directly.
    m_gateway->answer = [](const FakeGateway::Call&) -> Json { throw cannotConnect(); };
    EXPECT_EQ(
        messageOf([&] { test::await(api->login(QStringLiteral("u@e.x"), QStringLiteral("p"))); }),
        hosted_messages::gatewaysFailed());
    // The API base URL is a gateway base too, after the trusted ones.
    ASSERT_EQ(m_gateway->calls.size(), 3u);
    EXPECT_EQ(m_gateway->calls[2].base, m_panel.baseUrl());
    EXPECT_EQ(m_panel.requests("/api/v1/passport/auth/login"), 0);
}

TEST_F(GatewayStageTest, WithoutAnyUsableAddressNothingIsSent) {
    // One address is plain http and the other is no URL. Both are dropped before the gateway is
    // asked, so the error is about the address and not about the connection.
    auto api =
        makeApi({QStringLiteral("http://plain.example")}, m_gateway, QStringLiteral("not a url"));
    EXPECT_EQ(messageOf([&] { test::await(api->getGuestConfig()); }),
              hosted_messages::invalidAddress());
    EXPECT_TRUE(m_gateway->calls.empty());
}

} // namespace
} // namespace app
