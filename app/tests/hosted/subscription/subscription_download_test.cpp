/*
 * Runs the subscription downloader against a local HTTPS server that plays a public host, and
 * checks what it returns, refuses, logs and says in its errors. The fixture sends connections for
 * kHost to that server through one function, used both as the direct target and as the transport's
 * global hook, so a test can make the first connection fail and see what comes next. Time in the
 * deadline test is a counter that the slow route advances, so nothing has to wait. The last test
 * puts a fake gateway in front of the direct route.
 */
#include "hosted/subscription/subscription_download.h"
#include "hosted/transport/one_shot_connect_proxy.h"

#include "common/log/common_print.h"
#include "support/async.h"
#include "support/local_https_server.h"
#include "support/log_lines.h"
#include "support/shadowsocks_server.h"

#include <atomic>
#include <gtest/gtest.h>

namespace app {
namespace {

const QString kHost = QStringLiteral("api.test.example");
const QString kSsPassword = QStringLiteral("subscription-test-password");
const std::string kSubscription =
    "proxies:\n  - {name: HK, type: trojan, server: hk.example.com, port: 443, password: p}\n";

// A subscription server that the test names api.test.example on port 443 (through the
// transport's target override), signed by the test CA.
class SubscriptionDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::trustTestCertificateAuthority();
        auto& routes = m_https.routes();
        routes.Get("/sub", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("subscription-userinfo", "upload=1; download=2; total=3; expire=4");
            res.set_header("x-agent", req.get_header_value("User-Agent"));
            res.set_content(kSubscription, "text/yaml");
        });
        // /hop/N redirects to /hop/N-1 until /hop/0, which is the subscription.
        routes.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            if (n == 0) {
                res.set_content(kSubscription, "text/yaml");
            } else {
                res.status = 302;
                res.set_header("Location", "/hop/" + std::to_string(n - 1));
            }
        });
        // /slow/N is /hop/N whose every hop takes 70 s on the download's clock.
        routes.Get(R"(/slow/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            // Advanced before the answer goes out, so the client finds the time already spent when
            // it decides on the redirect.
            m_clockMs += 70'000;
            const int n = std::stoi(req.matches[1]);
            if (n == 0) {
                res.set_content(kSubscription, "text/yaml");
            } else {
                res.status = 302;
                res.set_header("Location", "/slow/" + std::to_string(n - 1));
            }
        });
        routes.Get("/html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<!doctype html><html><title>Login</title></html>", "text/html");
        });
        routes.Get("/announced", [this](const httplib::Request&, httplib::Response& res) {
            // Declares 30,000,000 bytes up front, so the client can refuse on the length alone.
            // The counter grows before each write: a body sent in full takes 458 chunks of 65,536
            // bytes and leaves it at 30,015,488.
            res.set_content_provider(30'000'000, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         const std::string chunk(64 * 1024, '#');
                                         m_announcedServed += chunk.size();
                                         return sink.write(chunk.data(), chunk.size()) &&
                                                offset < 30'000'000;
                                     });
        });
        routes.Get("/streamed", [this](const httplib::Request&, httplib::Response& res) {
            // Not a text type, so that the server sends it uncompressed.
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t, httplib::DataSink& sink) {
                                                 const std::string chunk(256 * 1024, '#');
                                                 // Counted before the check, so a client that reads
                                                 // to the end leaves the counter above the limit: the
                                                 // 153rd chunk of 262,144 bytes brings it to
                                                 // 40,108,032 and ends the stream. No length is
                                                 // declared, so the client has to count for itself.
                                                 m_served += chunk.size();
                                                 if (m_served > 40'000'000) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        m_https.start();
        // The built-in route's tunnel reaches the same server through the transport's hook.
        setHostedTargetOverrideForTesting(
            [this](const QString& host, int port) { return localTarget(host, port); });
    }

    // Where the made-up public host really is: the local server.
    std::optional<std::pair<QString, int>> localTarget(const QString& host, int) {
        // Other hosts get no replacement and do not use up the refusal. The asked port is ignored,
        // as the local server listens on a port of its own.
        if (host != kHost) {
            return std::nullopt;
        }
        // The first connection of a test that asks for it finds nobody listening.
        if (m_refuseFirst.exchange(false)) {
            return std::pair{QStringLiteral("127.0.0.1"), int(test::freeLoopbackPort())};
        }
        return std::pair{QStringLiteral("127.0.0.1"), m_https.port()};
    }
    // The hook is global and its lambda holds a pointer to this fixture, so it must not stay set
    // after the test.
    void TearDown() override { setHostedTargetOverrideForTesting({}); }

    // Builds a downloader without a gateway: the API base is empty, the site is a default one and
    // no gateway factory is set. The other lambdas copy their values, but directTarget holds the
    // fixture, so the result must not outlive the test.
    HostedSubscriptionDownloader downloader(HostedBuiltinProxyRecord builtin = {},
                                            QStringList trusted = {},
                                            HostedTransportTime time = {}) {
        HostedSubscriptionDownloader::Settings settings;
        settings.time = std::move(time);
        settings.trustedBases = [trusted] { return trusted; };
        settings.apiBaseUrl = [] { return QString(); };
        settings.site = [] { return HostedSiteConfig(); };
        settings.builtinProxy = [builtin] { return builtin; };
        settings.directTarget = [this](const QString& host, int port) {
            return localTarget(host, port);
        };
        return HostedSubscriptionDownloader(settings);
    }

    // The error test looks for this token in messages, and the gateway test looks for it in the
    // query.
    static QString url(const QString& path) {
        return QStringLiteral("https://") + kHost + path + QStringLiteral("?token=s3cret-token");
    }

    test::LocalHttpsServer m_https;
    // Atomic because the server's handlers run on other threads than the test that reads and
    // resets these.
    std::atomic<size_t> m_served{0};
    std::atomic<size_t> m_announcedServed{0};
    std::atomic<bool> m_refuseFirst{false};
    std::atomic<int64_t> m_clockMs{0};
};

// Awaits a download that has to fail and returns the error for closer checks. An error of another
// type is reported and thrown on, and a download that succeeds ends in a logic_error, since there
// is no E to return. The handler for E comes first, or the one for std::exception would take
// errors derived from it.
template <class E>
E downloadError(HostedSubscriptionDownloader& d, const QString& url) {
    try {
        test::await(d.getFileResponseForUrl(url));
    } catch (const E& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "other error: " << e.what();
        throw;
    }
    ADD_FAILURE() << "no error";
    throw std::logic_error("no error");
}

TEST_F(SubscriptionDownloadTest, APlainSubscriptionKeepsItsHeaders) {
    auto d = downloader();
    const HostedHttpResponse response =
        test::await(d.getFileResponseForUrl(url("/sub"), QStringLiteral("  clash.meta  ")));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(std::get<QByteArray>(response.data).toStdString(), kSubscription);
    EXPECT_EQ(response.header("subscription-userinfo"), "upload=1; download=2; total=3; expire=4");
    EXPECT_EQ(response.header("x-agent"), "clash.meta");
}

TEST_F(SubscriptionDownloadTest, ThreeRedirectsAreFollowedAndAFourthIsRefused) {
    auto d = downloader();
    // /hop/3 answers 302 for 3, 2 and 1 and serves the body at 0, which is three redirects. /hop/4
    // needs one more, and that ends as a format error, not as a transport failure.
    const HostedHttpResponse response = test::await(d.getFileResponseForUrl(url("/hop/3")));
    EXPECT_EQ(std::get<QByteArray>(response.data).toStdString(), kSubscription);

    const FormatError e = downloadError<FormatError>(d, url("/hop/4"));
    EXPECT_EQ(e.message(), "Hosted subscription response is not a valid Clash configuration.");
    EXPECT_TRUE(test::logged("event=validation-failed category=redirect-budget-"));
}

// The request and the redirects it follows share one deadline: hops that each keep well within
// the limit cannot together hold the download past it.
TEST_F(SubscriptionDownloadTest, RedirectsShareTheRequestsDeadline) {
    HostedTransportTime time;
    time.now = [this] { return std::chrono::milliseconds(m_clockMs.load()); };
    auto d = downloader({}, {}, time);
    // Two hops: 140 s.
    const HostedHttpResponse response = test::await(d.getFileResponseForUrl(url("/slow/1")));
    EXPECT_EQ(std::get<QByteArray>(response.data).toStdString(), kSubscription);
    // Four hops would end at 280 s: once the third has taken the time, the fourth is not asked for.
    m_clockMs = 0;
    // Hops 3, 2 and 1 bring the clock to 210 s, past the limit, while the 140 s above were within
    // it. Exactly 210,000 also shows that hop 0 was not asked, as it would have added another
    // 70,000.
    const auto e = downloadError<HostedSubscriptionException>(d, url("/slow/3"));
    EXPECT_EQ(e.category(), "receive-timeout");
    EXPECT_EQ(m_clockMs.load(), 210'000);

    // Trusted bases and the routes each is tried on share the download's one deadline too: once
    // the first base's hops have taken the time, no other base or route is asked.
    for (const QStringList& bases :
         {QStringList{"https://api.test.example/"},
          QStringList{"https://api.test.example/", "https://api.test.example/base/"}}) {
        // A new downloader and a clock back at zero give both lists the whole time limit. A base
        // or route that began a fresh /slow chain would push the clock past 210,000.
        auto trusted = downloader({}, bases, time);
        m_clockMs = 0;
        const auto late = downloadError<HostedSubscriptionException>(trusted, url("/slow/3"));
        EXPECT_EQ(late.category(), "receive-timeout");
        EXPECT_EQ(m_clockMs.load(), 210'000) << bases.size() << " bases";
    }
}

TEST_F(SubscriptionDownloadTest, OversizedBodiesAreRefusedAtTheCap) {
    auto d = downloader();
    for (const char* path : {"/announced", "/streamed"}) {
        const FormatError e = downloadError<FormatError>(d, url(path));
        EXPECT_EQ(e.message(), "Hosted subscription response is too large.") << path;
    }
    // The announced length is refused before the body; the stream soon after the cap.
    EXPECT_LT(m_announcedServed.load(), size_t(30'000'000));
    EXPECT_LT(m_served.load(), size_t(40'000'000));
}

TEST_F(SubscriptionDownloadTest, AnHtmlPageIsRefusedWithItsReason) {
    auto d = downloader();
    // The page comes with status 200, so the refusal rests on what it holds. The user sees the
    // same words as for too many redirects; the log category tells the two apart.
    const FormatError e = downloadError<FormatError>(d, url("/html"));
    EXPECT_EQ(e.message(), "Hosted subscription response is not a valid Clash configuration.");
    EXPECT_TRUE(test::logged("event=validation-failed category=html-type-html-size-tiny"));
}

TEST_F(SubscriptionDownloadTest, ErrorsNameNeitherHostNorToken) {
    auto d = downloader();
    m_https.routes().Get("/gone", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content(R"({"message":"no such subscription"})", "application/json");
    });
    const auto notFound = downloadError<HostedSubscriptionException>(d, url("/gone"));
    EXPECT_EQ(notFound.category(), "client-error");
    EXPECT_EQ(notFound.status(), 404);
    EXPECT_EQ(notFound.message(), "Hosted subscription request failed (category=client-error, "
                                  "status=404).");

    // This refuses one connection only. With the default built-in proxy record the failure has to
    // surface as an error; another attempt would reach the server, and downloadError would report
    // that no error came.
    m_refuseFirst = true;
    const auto refused = downloadError<HostedSubscriptionException>(d, url("/sub"));
    EXPECT_FALSE(refused.message().contains("s3cret")) << refused.what();
    EXPECT_FALSE(refused.message().contains(kHost)) << refused.what();

    EXPECT_EQ(downloadError<FormatError>(d, "https://127.0.0.1/sub?token=x").message(),
              "Hosted subscription URL must use a safe HTTPS destination.");
}

TEST_F(SubscriptionDownloadTest, TrustedBasesReplaceTheSubscriptionHost) {
    // The subscription's own host is never asked: the base's host serves it.
    auto d = downloader({}, {QStringLiteral("https://api.test.example/")});
    const HostedHttpResponse response = test::await(
        d.getFileResponseForUrl(QStringLiteral("https://panel.other.example/sub?token=t")));
    EXPECT_EQ(std::get<QByteArray>(response.data).toStdString(), kSubscription);
    // Scheme, host and port come from the base, and its path goes in front of the subscription's:
    // /base/ and /api/v1/s join with one slash. The query with the token stays, the fragment #f is
    // dropped.
    EXPECT_EQ(replaceHostedSubscriptionHost(QUrl("https://a.example/api/v1/s?token=t#f"),
                                            QUrl("https://b.example:8443/base/"))
                  .toString(),
              "https://b.example:8443/base/api/v1/s?token=t#f");
}

TEST_F(SubscriptionDownloadTest, ADirectFailureFallsBackToTheBuiltinRoute) {
    if (!test::ShadowsocksServer::available()) {
        GTEST_SKIP() << "ss-server is not installed (scripts/setup installs it)";
    }
    test::ShadowsocksServer ss(kSsPassword);
    ASSERT_TRUE(ss.start()) << ss.output().toStdString();
    auto d = downloader({true, QStringLiteral("127.0.0.1"), ss.port(), kSsPassword});
    // The direct attempt uses up the flag. The tunnel then finds the host through the hook from
    // SetUp, which calls the same localTarget and now gets the real port.
    m_refuseFirst = true; // the direct connection
    const HostedHttpResponse response = test::await(d.getFileResponseForUrl(url("/sub")));
    EXPECT_EQ(std::get<QByteArray>(response.data).toStdString(), kSubscription);
    // The body is the same on either route, so the log line is what shows the one taken.
    EXPECT_TRUE(test::logged("route=builtin-fallback event=success category=success"));
}

// The gateway route with a stand-in gateway.
class FakeSubscriptionGateway : public HostedSubscriptionGateway {
public:
    // Must be set before the first request. It may throw: inside the coroutine the exception is
    // kept in the task and reaches the downloader when it awaits the result.
    std::function<Json(const QString& endpoint)> answer;
    QStringList endpoints;
    QMap<QString, QString> lastQuery;
    QCoro::Task<Json> request(QString endpoint, QString method, QString path,
                              QMap<QString, QString> query, qint64,
                              std::chrono::milliseconds) override {
        EXPECT_EQ(method, "GET");
        EXPECT_EQ(path, "/api/v1/client/app/getConfig");
        endpoints.append(endpoint);
        lastQuery = query;
        co_return answer(endpoint);
    }
};

TEST_F(SubscriptionDownloadTest, TheGatewayComesFirst) {
    struct Case {
        const char* name;
        std::function<Json(const QString&)> answer;
        std::optional<QString> category; // none: the gateway answered or the direct route did
        std::optional<int> status;
        QString formatError;
    };
    // The local server would serve /sub if asked directly, so the cases that expect an error also
    // show that the direct route did not step in. Of the three thrown errors only the 404 has its
    // last flag true, and it alone goes on to the direct route.
    const std::vector<Case> cases = {
        {"answer", [](const QString&) { return Json(kSubscription); }, {}, {}, {}},
        {"not text",
         [](const QString&) { return Json::object(); },
         {},
         {},
         "Hosted subscription response is not text."},
        {"no gateway at the endpoint: the direct route",
         [](const QString&) -> Json {
             throw HostedSubscriptionGatewayError("not found", 404, false, true);
         },
         {},
         {},
         {}},
        {"403 not authoritative",
         [](const QString&) -> Json {
             throw HostedSubscriptionGatewayError("forbidden", 403, false, false);
         },
         "auth-business-error",
         403,
         {}},
        {"server failure",
         [](const QString&) -> Json {
             throw HostedSubscriptionGatewayError("bad", 502, false, false);
         },
         "gateway-unavailable",
         502,
         {}},
    };
    for (const Case& c : cases) {
        auto gateway = std::make_shared<FakeSubscriptionGateway>();
        gateway->answer = c.answer;
        HostedSubscriptionDownloader::Settings settings;
        settings.trustedBases = [] {
            return QStringList{"https://api.test.example", "https://api.test.example/", "bad"};
        };
        settings.apiBaseUrl = [] { return QStringLiteral("https://two.example.com"); };
        settings.site = [] {
            HostedSiteConfig::Values values;
            values.gatewaySiteKey = QStringLiteral("site-key");
            return HostedSiteConfig(values);
        };
        settings.builtinProxy = [] { return HostedBuiltinProxyRecord(); };
        settings.gateway = [gateway](const HostedSiteConfig&) {
            // The downloader owns the gateway it is given, while the test has to read the fake
            // afterwards. This thin wrapper forwards to the shared fake, and however many wrappers
            // are made, they record into the same object.
            struct Shared : HostedSubscriptionGateway {
                std::shared_ptr<FakeSubscriptionGateway> inner;
                QCoro::Task<Json> request(QString e, QString m, QString p, QMap<QString, QString> q,
                                          qint64 b, std::chrono::milliseconds t) override {
                    return inner->request(e, m, p, q, b, t);
                }
            };
            auto shared = std::make_unique<Shared>();
            shared->inner = gateway;
            return std::unique_ptr<HostedSubscriptionGateway>(std::move(shared));
        };
        settings.directTarget = [this](const QString& host, int port) {
            return localTarget(host, port);
        };
        HostedSubscriptionDownloader d(settings);
        const QString subscription = url("/sub");
        try {
            const HostedHttpResponse response = test::await(d.getFileResponseForUrl(subscription));
            // Reaching this line means that a body came back, so a case that lists an error
            // category or text fails here.
            EXPECT_FALSE(c.category) << c.name;
            EXPECT_TRUE(c.formatError.isEmpty()) << c.name;
            EXPECT_EQ(std::get<QByteArray>(response.data).toStdString(), kSubscription) << c.name;
        } catch (const HostedSubscriptionException& e) {
            EXPECT_EQ(e.category(), c.category) << c.name;
            EXPECT_EQ(e.status(), c.status) << c.name;
        } catch (const FormatError& e) {
            EXPECT_EQ(e.message(), c.formatError) << c.name;
        }
        // Checked for every outcome: even when the direct route delivered the body, the gateway
        // has been asked, with the token taken from the subscription URL's query.
        EXPECT_EQ(gateway->endpoints.first(), "https://api.test.example") << c.name;
        EXPECT_EQ(gateway->lastQuery.value("token"), "s3cret-token") << c.name;
    }
}

} // namespace
} // namespace app
