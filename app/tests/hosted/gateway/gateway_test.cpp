/*
 * Tests the gateway's envelope and signature code directly, then the whole client over HTTPS
 * against the Python peer. The client tests share a fixture that starts a peer, and the peer
 * echoes the logical call it received or answers with a reply chosen by the path. Failures are
 * judged by message, status and the two predicates on the exception, and a counting factory shows
 * whether the fallback route was asked for. Language, proxy and target override are process-wide
 * settings, so a test sets them before its first request.
 */
#include "hosted/gateway/gateway_client.h"
#include "hosted/gateway/gateway_crypto.h"
#include "hosted/transport/one_shot_connect_proxy.h"

#include "hosted/hosted_peer.h"
#include "support/async.h"
#include "support/chinese_texts.h"
#include "support/shadowsocks_server.h"

#include <QNetworkProxy>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace app {
namespace {

using test::peerCases;
using test::peerText;

// The time that client() hands to the clients, which keeps replies with a timestamp at or beyond
// the allowed skew independent of the day the tests run.
constexpr qint64 kFixedNow = 1'700'000'000;

// Gives the message of a crypto exception, or none when the call went through. Other exception
// types, such as ArgumentError, pass through and fail the test.
std::optional<QString> gatewayErrorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const HostedGatewayCryptoException& e) {
        return e.message();
    }
    return std::nullopt;
}

// ---- the envelope

TEST(GatewayEnvelopeTest, OpensWhatTheIndependentSealerWritesAndRefusesEveryTamperedForm) {
    if (!test::peerAvailable()) {
        GTEST_SKIP() << "/usr/bin/python3 is missing (scripts/setup installs it)";
    }
    const HostedGatewayCrypto crypto(test::kPeerSiteKey);
    for (const Json& c : peerCases().at("envelope")) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        QByteArray plain;
        const auto error = gatewayErrorOf([&] {
            plain = crypto.decrypt(peerText(c.at("envelope")), peerText(c.at("aad")),
                                   c.at("maximumBytes").get<qint64>());
        });
        if (c.contains("error")) {
            // When a tampered envelope opens after all, the placeholder makes the mismatch
            // readable in the test output.
            EXPECT_EQ(error.value_or(QStringLiteral("<opened>")), peerText(c.at("error")));
        } else {
            // Stops here on an error, because plain was then never filled.
            ASSERT_FALSE(error) << error->toStdString();
            // The table is JSON, so plaintext bytes are compared in their base64url form.
            EXPECT_EQ(encodeBase64Url(plain), peerText(c.at("plaintext")));
        }
    }
}

TEST(GatewayEnvelopeTest, SealsWhatItOpensWithAFreshNonceEachTime) {
    const HostedGatewayCrypto crypto(QStringLiteral("site"));
    const QByteArray plain = QByteArrayLiteral("{\"a\":1}");
    const QString first = crypto.encrypt(plain, QStringLiteral("aad"));
    const QString second = crypto.encrypt(plain, QStringLiteral("aad"));
    EXPECT_NE(first, second);
    EXPECT_EQ(crypto.decrypt(first, QStringLiteral("aad")), plain);
    // An empty payload is valid and comes back empty, not as an error.
    EXPECT_EQ(crypto.decrypt(crypto.encrypt({}, QStringLiteral("aad")), QStringLiteral("aad")),
              QByteArray());
    // The member order is part of the format.
    const QByteArray inner = HostedGatewayCrypto::decodeBase64Url(first);
    EXPECT_TRUE(inner.startsWith("{\"v\":1,\"alg\":\"xchacha20poly1305-ietf\",\"nonce\":\""));
    // One byte over the payload limit is reported as a crypto exception, while the decrypt limits
    // below are a caller's mistake and give ArgumentError.
    EXPECT_EQ(gatewayErrorOf([&] {
                  crypto.encrypt(QByteArray(kHostedGatewayMaximumPayloadBytes + 1, 'x'), "a");
              }),
              QStringLiteral("Payload is too large."));
    EXPECT_THROW(crypto.decrypt(first, QStringLiteral("aad"), -1), ArgumentError);
    EXPECT_THROW(
        crypto.decrypt(first, QStringLiteral("aad"), kHostedGatewayMaximumDecryptBytes + 1),
        ArgumentError);
}

TEST(GatewayEnvelopeTest, SiteKeyLimits) {
    // 512 characters is the longest key accepted. A key of nothing but spaces is refused just as
    // an empty one is.
    EXPECT_NO_THROW(HostedGatewayCrypto(QString(512, 'k')));
    EXPECT_THROW(HostedGatewayCrypto(QString(513, 'k')), ArgumentError);
    EXPECT_THROW(HostedGatewayCrypto{QStringLiteral("   ")}, ArgumentError);
    EXPECT_THROW(HostedGatewayCrypto{QString()}, ArgumentError);
}

TEST(GatewayEnvelopeTest, SignaturesVerifyInEitherCaseAndOnlyAt64Digits) {
    const HostedGatewayCrypto crypto(QStringLiteral("site"));
    const QByteArray body = QByteArrayLiteral("{\"v\":1}");
    const QString sig = crypto.sign(body, "/newapi/x", "nonce", "123");
    // 64 hex digits stand for 32 bytes. The cases below rely on this length when they cut one
    // digit off or add one.
    ASSERT_EQ(sig.size(), 64);
    EXPECT_EQ(sig, sig.toLower());
    EXPECT_TRUE(crypto.verifySignature(sig, body, "/newapi/x", "nonce", "123"));
    EXPECT_TRUE(crypto.verifySignature(sig.toUpper(), body, "/newapi/x", "nonce", "123"));
    // From here one thing differs per call: the body, the path, the number of digits, then the
    // digits themselves. A malformed signature gives false and does not throw.
    EXPECT_FALSE(crypto.verifySignature(sig, body + " ", "/newapi/x", "nonce", "123"));
    EXPECT_FALSE(crypto.verifySignature(sig, body, "/newapi/y", "nonce", "123"));
    EXPECT_FALSE(crypto.verifySignature(sig.left(63), body, "/newapi/x", "nonce", "123"));
    EXPECT_FALSE(crypto.verifySignature(sig + "0", body, "/newapi/x", "nonce", "123"));
    EXPECT_FALSE(crypto.verifySignature(QString(64, 'g'), body, "/newapi/x", "nonce", "123"));
}

TEST(GatewayEnvelopeTest, TrailingSignatureCutter) {
    const QString hex(64, 'a');
    // The leading comma belongs to the piece, since the cutter has to take it too:
    // {"v":1,"sig":"aa..."} must become {"v":1}, the bytes that were signed.
    const QByteArray sig = ",\"sig\":\"" + hex.toLatin1() + "\"";
    struct Case {
        const char* name;
        QByteArray body;
        // None when the body does not end in a signature member of the exact form.
        std::optional<QByteArray> signedBytes;
    };
    // The cutter works on bytes and does not parse JSON: the body of "the last of two" is not
    // valid JSON, yet its final member is cut and the earlier look-alike stays. White space is
    // dropped after the closing brace but refused before it.
    const std::vector<Case> cases = {
        {"plain", "{\"v\":1" + sig + "}", QByteArray("{\"v\":1}")},
        {"white space after the brace", "{\"v\":1" + sig + "} \r\n\t", QByteArray("{\"v\":1}")},
        {"space before the brace", "{\"v\":1" + sig + " }", std::nullopt},
        {"upper-case digits", "{\"v\":1,\"sig\":\"" + QByteArray(64, 'F') + "\"}",
         QByteArray("{\"v\":1}")},
        {"63 digits", "{\"v\":1,\"sig\":\"" + QByteArray(63, 'a') + "\"}", std::nullopt},
        {"not hex", "{\"v\":1,\"sig\":\"" + QByteArray(64, 'z') + "\"}", std::nullopt},
        {"no member", "{\"v\":1}", std::nullopt},
        {"not last", "{\"v\":1" + sig + ",\"x\":1}", std::nullopt},
        {"no closing brace", "{\"v\":1" + sig, std::nullopt},
        {"the last of two", "{\"a\":\"" + sig.mid(1) + "\"" + sig + "}",
         QByteArray("{\"a\":\"" + sig.mid(1) + "\"}")},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostedGatewayCrypto::removeTrailingSignature(c.body), c.signedBytes) << c.name;
    }
}

TEST(GatewayEnvelopeTest, StrictBase64Url) {
    // Four characters give three bytes. Two characters carry 12 bits, of which 8 make the byte and
    // the last 4 must be zero.
    EXPECT_EQ(decodeBase64UrlStrict(u"QUJD"), QByteArray("ABC"));
    EXPECT_EQ(decodeBase64UrlStrict(u"QQ"), QByteArray("A"));
    // Refused in turn: empty text, five characters (a length no byte count produces), padding,
    // spare bits that are not zero, the two characters of the standard alphabet, and a space. "QR"
    // would decode to the same "A" as "QQ", but its spare bits are 0001, so accepting it would
    // give one value two spellings.
    for (const char16_t* text : {u"", u"QUJDR", u"QQ==", u"QR", u"QU+D", u"QU/D", u"QU JD"}) {
        EXPECT_FALSE(decodeBase64UrlStrict(text)) << QString::fromUtf16(text).toStdString();
    }
    // The class's own decoder reports a bad text by throwing, where the strict function returns
    // none.
    EXPECT_EQ(gatewayErrorOf([] { HostedGatewayCrypto::decodeBase64Url(u"abcde"); }),
              QStringLiteral("Invalid base64 payload."));
}

// ---- the client against the independent gateway

class GatewayClientTest : public ::testing::Test {
protected:
    // The peer is a member, so it was started before this runs. A port of 0 means it did not
    // report one in time, and its error output then says why.
    void SetUp() override {
        if (!test::peerAvailable()) {
            GTEST_SKIP() << "/usr/bin/python3 is missing (scripts/setup installs it)";
        }
        test::trustTestCertificateAuthority();
        ASSERT_GT(m_peer.port(), 0) << m_peer.errors().toStdString();
    }

    // Uses the site key the peer was started with; with another key neither side could open or
    // verify the other's messages. A test that wants to watch or supply the fallback route passes
    // a factory.
    std::unique_ptr<HostedGatewayClient>
    client(HostedGatewayClient::FallbackFactory factory = {},
           std::shared_ptr<BuiltinSsHostedRequestFallback> fallback = {}) {
        return std::make_unique<HostedGatewayClient>(300, test::kPeerSiteKey, std::move(fallback),
                                                     std::move(factory), [] { return kFixedNow; });
    }

    // GoogleTest builds a new fixture for each test, so no peer process is shared between tests.
    test::PeerServer m_peer;
};

TEST_F(GatewayClientTest, RoundTripCarriesTheLogicalCallSealedAndSigned) {
    auto gateway = client();
    HostedGatewayRequest call;
    // The spaces here and around the method below must be gone when the peer sees the call.
    call.authData = QStringLiteral("  token-1  ");
    call.form = Json{{"a", 1}, {"b", "form"}};
    call.query = Json{{"b", "query"}, {"c", true}};
    const Json data =
        test::await(gateway->request(m_peer.url("/api/v1/"), QStringLiteral(" patch "),
                                     QStringLiteral("/api/v1/user/update"), call));
    // Form and query are merged into one object. "b" occurs in both, and the query's value wins
    // while the member keeps the place the form gave it. The "/api/v1/" prefix is cut from the
    // path, and path and method are added last.
    const Json expected =
        Json::parse(R"({"a":1,"b":"query","c":true,"_path":"user/update","_method":"PATCH"})");
    // Comparing the dumped text also checks member order and value types.
    EXPECT_EQ(data.at("request").dump(), expected.dump());
    EXPECT_EQ(data.at("authorization"), "Bearer token-1");
    const QString path = peerText(data.at("path"));
    EXPECT_TRUE(path.startsWith("/newapi/")) << path.toStdString();
    // "/newapi/" is 8 characters and the opaque part is 64.
    EXPECT_EQ(path.size(), 8 + 64);

    // A prefix before /api stays in front of the opaque path; "/api/v1" alone is "config".
    const Json prefixed = test::await(gateway->request(m_peer.url("/panel/api"), "GET", "api/v1"));
    EXPECT_TRUE(peerText(prefixed.at("path")).startsWith("/panel/newapi/"));
    EXPECT_EQ(prefixed.at("request").at("_path"), "config");
    EXPECT_EQ(prefixed.at("request").at("_method"), "GET");
    // Without authData no authorization reaches the peer.
    EXPECT_TRUE(prefixed.at("authorization").is_null());
}

TEST_F(GatewayClientTest, EveryReplyCheck) {
    // The expected messages below are the Chinese texts, so the language has to be set before the
    // first request.
    test::speakChinese();
    struct Case {
        const char* name;
        std::optional<QString> message; // none: the call succeeds
        // None when the exception carries no status, as for "sig-first"; in rows that succeed it
        // is not looked at.
        std::optional<int> status;
        // What isHostedGatewayEndpointUnavailable must say. An unencrypted page counts at 200, 404
        // and 405 but not at 500.
        bool endpointUnavailable = false;
        // In this table the flag on the exception and the predicate below agree in every row; they
        // are checked separately because callers can use either.
        bool authoritative = false;
        bool authoritativeError = false;
    };
    const QString notEncrypted = QStringLiteral("服务响应不是加密数据。");
    const QString badFormat = QStringLiteral("服务响应格式无效。");
    const QString unverified = QStringLiteral("服务响应验证失败。");
    const QString badBusiness = QStringLiteral("服务业务响应无效。");
    // The rows pin down which failures count as an unavailable endpoint. A reply that is
    // unencrypted, has the wrong members, or has a bad timestamp, nonce or signature length does,
    // except at status 500. A well-formed reply with a wrong signature, an unopenable payload or a
    // bad business body does not. A skew exactly at the limit is accepted. "sig-first" and
    // "space-before-brace" carry no status, and the cutter test refuses the same two shapes.
    const std::vector<Case> cases = {
        {"redirect", QStringLiteral("服务重定向被拒绝。"), 302},
        {"html-200", notEncrypted, 200, true},
        {"html-500", notEncrypted, 500},
        {"not-found", notEncrypted, 404, true},
        {"method-not-allowed", notEncrypted, 405, true},
        {"json-list", notEncrypted, 200, true},
        {"sixth-member", badFormat, 200, true},
        {"v-string", badFormat, 200, true},
        {"ts-real", badFormat, 200, true},
        {"ts-integer", std::nullopt, std::nullopt},
        {"ts-at-skew", std::nullopt, std::nullopt},
        {"ts-beyond-skew", unverified, 200, true},
        {"ts-17-digits", unverified, 200, true},
        {"nonce-short", unverified, 200, true},
        {"nonce-17-bytes", unverified, 200, true},
        {"sig-63", unverified, 200, true},
        {"sig-upper", std::nullopt, std::nullopt},
        {"sig-wrong", QStringLiteral("服务响应签名无效。"), 200},
        {"sig-first", badFormat, std::nullopt, true},
        {"space-before-brace", badFormat, std::nullopt, true},
        {"space-after-brace", std::nullopt, std::nullopt},
        {"payload-other-aad", QStringLiteral("Invalid encrypted envelope."), 200},
        {"payload-changed", QStringLiteral("Unable to decrypt payload."), 200},
        {"business-list", badBusiness, 200},
        {"business-no-ok", badBusiness, 200},
        {"business-ok-text", badBusiness, 200},
        {"business-failure", QStringLiteral("余额不足"), 200},
        {"business-failure-empty", QStringLiteral("服务请求失败。"), 200},
        {"auth-invalid", QStringLiteral("登录已失效"), 200, false, true, true},
        {"auth-business", QStringLiteral("x"), 200, false, true, true},
        {"forbidden", QStringLiteral("禁止"), 403, false, true, true},
        {"server-error-failure", QStringLiteral("稍后再试"), 500},
        {"ok-422", std::nullopt, std::nullopt},
        {"ok-no-data", std::nullopt, std::nullopt},
    };
    // One client serves all rows, so a refused reply must not disturb the request after it.
    auto gateway = client();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The row's name is the end of the path, and the peer picks its reply by it.
            const Json data = test::await(gateway->request(
                m_peer.url(), "POST", QStringLiteral("/api/v1/case/") + QString::fromUtf8(c.name)));
            EXPECT_FALSE(c.message) << "succeeded";
            // This reply succeeds with null, where looking up "case" would throw.
            if (std::string(c.name) == "ok-no-data") {
                EXPECT_TRUE(data.is_null());
            } else {
                EXPECT_EQ(data.at("case"), c.name);
            }
        } catch (const GatewayException& e) {
            // A row that should succeed but throws shows up as a mismatch with the placeholder.
            EXPECT_EQ(e.message(), c.message.value_or(QStringLiteral("<success>")));
            EXPECT_EQ(e.statusCode(), c.status);
            EXPECT_EQ(e.authoritative(), c.authoritative);
            EXPECT_EQ(isHostedGatewayEndpointUnavailable(e), c.endpointUnavailable);
            EXPECT_EQ(isHostedGatewayAuthoritativeError(e), c.authoritativeError);
        }
    }
}

TEST_F(GatewayClientTest, CallerMistakesFailBeforeAnythingIsSent) {
    test::speakChinese();
    auto gateway = client();
    struct Case {
        QString base;
        QString method;
        QString path;
        QString message;
    };
    const QString base = m_peer.url();
    // The path rows are empty after trimming, hold nothing after the prefix, or are too long (257
    // characters with the slash). "/api/v1/" with its final slash is refused, although "api/v1"
    // without it means "config". The base rows have a scheme other than https, user information, a
    // query or a fragment.
    const std::vector<Case> cases = {
        {base, "HEAD", "/api/v1/user/info", QStringLiteral("不支持的请求方法。")},
        {base, "GET", "/", QStringLiteral("请求路径无效。")},
        {base, "GET", "  ", QStringLiteral("请求路径无效。")},
        {base, "GET", "/api/v1/", QStringLiteral("请求路径无效。")},
        {base, "GET", "/" + QString(256, 'p'), QStringLiteral("请求路径无效。")},
        {"http://localhost:1", "GET", "user", QStringLiteral("服务地址无效。")},
        {"https://user@localhost:1", "GET", "user", QStringLiteral("服务地址无效。")},
        {"https://localhost:1/?a=1", "GET", "user", QStringLiteral("服务地址无效。")},
        {"https://localhost:1/#f", "GET", "user", QStringLiteral("服务地址无效。")},
    };
    for (const Case& c : cases) {
        try {
            test::await(gateway->request(c.base, c.method, c.path));
            ADD_FAILURE() << c.path.toStdString();
        } catch (const GatewayException& e) {
            EXPECT_EQ(e.message(), c.message) << c.base.toStdString() << c.path.toStdString();
            // No status, because no server has answered.
            EXPECT_FALSE(e.statusCode());
        }
    }
    // Limits out of range are programming errors, so they give ArgumentError and not the
    // translated GatewayException above.
    HostedGatewayRequest tooMuch;
    tooMuch.responseMaximumBytes = kHostedGatewayMaximumDecryptBytes + 1;
    EXPECT_THROW(test::await(gateway->request(base, "GET", "user", tooMuch)), ArgumentError);
    EXPECT_THROW(HostedGatewayClient(86'401, test::kPeerSiteKey), ArgumentError);
    EXPECT_THROW(HostedGatewayClient(-1, test::kPeerSiteKey), ArgumentError);
    EXPECT_THROW(HostedGatewayClient(0, QString(513, 'k')), ArgumentError);
}

TEST_F(GatewayClientTest, TransportFailuresAndTheByteLimit) {
    test::speakChinese();
    int factoryCalls = 0;
    // Counts how often a route is asked for but supplies none, so the first failure is what the
    // caller gets.
    auto gateway = client([&factoryCalls] {
        ++factoryCalls;
        return std::shared_ptr<BuiltinSsHostedRequestFallback>();
    });
    // Over the limit on the direct route: the bounded read stops it.
    HostedGatewayRequest small;
    small.responseMaximumBytes = 1000;
    try {
        test::await(gateway->request(m_peer.url(), "GET", "case/large", small));
        ADD_FAILURE();
    } catch (const GatewayException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法连接服务。"));
        EXPECT_FALSE(e.statusCode());
    }
    // The peer had already begun to answer, so this is no connect failure and the fallback must
    // not be asked for.
    EXPECT_EQ(factoryCalls, 0);

    // Nobody listening: the built-in route is asked for (here there is none).
    QTcpServer closed;
    // Listening on port 0 lets the system choose a free port. Once closed, that port refuses
    // connections.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    try {
        test::await(gateway->request(QStringLiteral("https://localhost:%1").arg(port), "POST",
                                     "order/save"));
        ADD_FAILURE();
    } catch (const GatewayException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法连接服务。"));
        EXPECT_TRUE(isHostedGatewayEndpointUnavailable(e) == false);
    }
    // A POST may take the other route here because the connection was refused and nothing had been
    // sent.
    EXPECT_EQ(factoryCalls, 1);

    // Cut after the request went out: a call that may have changed state is never repeated.
    try {
        test::await(gateway->request(m_peer.url(), "POST", "cut"));
        ADD_FAILURE();
    } catch (const GatewayException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法连接服务。"));
    }
    // Still the one call from the refused connection above.
    EXPECT_EQ(factoryCalls, 1);
}

// The built-in re-send end to end: ss-server, and the peer named api.test.example on port 443.
TEST_F(GatewayClientTest, ConnectFailureIsResentOnceOverTheBuiltinRoute) {
    test::speakChinese();
    if (!test::ShadowsocksServer::available()) {
        GTEST_SKIP() << "ss-server is not installed (scripts/setup installs it)";
    }
    const QString secret = QStringLiteral("gateway-test-password");
    test::ShadowsocksServer ss(secret);
    ASSERT_TRUE(ss.start()) << ss.output().toStdString();
    const int peerPort = m_peer.port();
    // Sends the test host to the peer on this machine; none leaves other hosts as they are. The
    // port is captured by value because the function is stored outside this test.
    setHostedTargetOverrideForTesting(
        [peerPort](const QString& host, int) -> std::optional<std::pair<QString, int>> {
            if (host == QLatin1String("api.test.example")) {
                return std::pair{QStringLiteral("127.0.0.1"), peerPort};
            }
            return std::nullopt;
        });
    // The gateway's client follows the process-wide rule: a proxy nobody answers fails every
    // direct connection before anything is sent.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 deadProxy = closed.serverPort();
    closed.close();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), deadProxy));
    // Undoes both process-wide settings on any way out, including a failed assertion or an
    // exception; otherwise later tests would inherit the dead proxy.
    struct Restore {
        ~Restore() {
            QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            setHostedTargetOverrideForTesting({});
        }
    } restore;

    int routes = 0;
    // Runs when the direct connection has failed. The route must use the same password as the
    // server started above.
    auto gateway = client([&routes, &ss, &secret] {
        ++routes;
        return BuiltinSsHostedRequestFallback::create({"127.0.0.1", ss.port(), secret});
    });
    const Json data =
        test::await(gateway->request(QStringLiteral("https://api.test.example"), "POST",
                                     "/api/v1/order/save", {.form = Json{{"plan", 3}}}));
    // The form arrives intact, so the re-sent request is complete.
    EXPECT_EQ(data.at("request").at("plan"), 3);
    EXPECT_EQ(routes, 1);

    // The route's larger limit class lets the reply through; the decoding refuses it.
    HostedGatewayRequest small;
    small.responseMaximumBytes = 1000;
    try {
        test::await(gateway->request(QStringLiteral("https://api.test.example"), "GET",
                                     "case/large", small));
        ADD_FAILURE();
    } catch (const GatewayException& e) {
        // Unlike on the direct route, the reply arrived in full, so the error names its size and
        // carries the status.
        EXPECT_EQ(e.message(), QStringLiteral("服务响应过大。"));
        EXPECT_EQ(e.statusCode(), 200);
    }
}

} // namespace
} // namespace app
