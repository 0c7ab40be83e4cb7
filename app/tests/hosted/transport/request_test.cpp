/*
 * Runs the HTTP request helper against a local HTTPS server: racing address lookups, the release
 * check, downloads and the IP pool fetch, and then the pure functions for user agents and URLs.
 * The fixture registers its routes, starts the server and builds Request objects whose services,
 * release link and proxy rule stay on this machine. Tests of the process-wide request() share one
 * object, so the user agent set there has to be cleared at the end.
 */
#include "hosted/subscription/ip_pool.h"
#include "hosted/transport/hosted_http.h"
#include "hosted/transport/request.h"

#include "common/base/constant.h"
#include "l10n/l10n.h"
#include "support/async.h"
#include "support/local_https_server.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace app {
namespace {

using namespace std::chrono_literals;

// A process that ends through exit() while its application object still exists (the platform
// plugin ends it so when the display goes): the process-wide request goes among the static
// destructors, after a client retired its manager, and retiring its own managers then is safe.
TEST(RequestExitDeathTest, AnExitWhileTheApplicationLivesEndsCleanly) {
    // In this style the child runs the test binary afresh instead of continuing from a bare fork,
    // so it does not inherit a process whose other threads have vanished.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs static destructors but does not unwind the stack. The inner block is
    // therefore what destroys the client before the exit, and request() is called first so that
    // the process-wide object exists by then.
    EXPECT_EXIT(
        {
            request();
            {
                HostedHttpClient client(HostedHttpOptions{}, QNetworkProxy(QNetworkProxy::NoProxy),
                                        HostedTransportTime{});
                client.network();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Lookup services, a release API and download URLs on one local HTTPS server.
class RequestTest : public ::testing::Test {
protected:
    // The certificate authority is trusted before any connection is made, and the English texts
    // are loaded because tests compare whole messages.
    void SetUp() override {
        test::trustTestCertificateAuthority();
        AppLocalizations::load(Locale(QStringLiteral("en")));
        auto& routes = m_https.routes();
        routes.Get("/fail",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        routes.Get("/nojson", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("not json", "application/json");
        });
        routes.Get("/empty",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        // A valid answer that comes late: it would win only if the lookups ran one after another
        // in list order.
        routes.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(400ms);
            res.set_content(R"({"ip":"198.51.100.9","country_code":"JP"})", "application/json");
        });
        // The keys differ from those of /slow, so only the matching parser finds an address here.
        // With the other parser this route counts as a failure.
        routes.Get("/third", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"query":"192.0.2.7","countryCode":"DE"})", "application/json");
        });
        // Sleeps longer than the 3000 ms a test allows and then answers 500, so even waiting it
        // out gives no address.
        routes.Get("/hang", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(4000ms);
            res.status = 500;
        });
        routes.Get("/release", [this](const httplib::Request&, httplib::Response& res) {
            // Handlers run on the server's threads while the test reads the count on its own,
            // hence the atomic.
            ++m_releaseCalls;
            res.set_content(R"({"tag_name":")" + m_tag + R"(","body":"- fix"})",
                            "application/json");
        });
        routes.Get("/file", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("agent=" + req.get_header_value("user-agent"), "text/plain");
        });
        routes.Get("/missing",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // 21 MiB is 22020096 bytes, one MiB over the 20 MiB bound.
        routes.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(21 * 1024 * 1024, 'h'), "application/octet-stream");
        });
        m_https.start();
    }

    QUrl at(const char* path) const {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_https.port()).arg(path));
    }

    // Builds a Request with exactly the given services, in the given order. The default list is
    // cleared first so that no lookup leaves this machine.
    Request make(std::vector<std::pair<const char*, std::function<IpInfo(const Json&)>>> paths,
                 std::chrono::milliseconds deadline = 15s) {
        Request::Settings settings;
        settings.ipServices.clear();
        for (const auto& [path, parse] : paths) {
            settings.ipServices.push_back({at(path), parse});
        }
        settings.ipCheckDeadline = deadline;
        // Read at each check, not when the Request is built, so a test can set the link
        // afterwards.
        settings.releaseApiUrl = [this] { return m_releaseUrl; };
        settings.clientVersion = QStringLiteral("1.2.3");
        settings.findProxy = [](const QUrl&) { return QStringLiteral("DIRECT"); };
        return Request(settings);
    }

    test::LocalHttpsServer m_https;
    // One patch above the client version 1.2.3 that make() sets, so it counts as an update until a
    // test lowers it.
    std::string m_tag = "v1.2.4";
    QString m_releaseUrl;
    std::atomic<int> m_releaseCalls{0};
};

TEST_F(RequestTest, CheckIpTakesTheFirstAnswerAndAlwaysCompletes) {
    const auto cc = IpInfo::fromIpCountryCodeJson;
    // /fail loses at once without ending the race, /slow needs 400 ms, and /third answers
    // immediately, so its address is the result.
    auto first = make({{"/slow", cc}, {"/fail", cc}, {"/third", IpInfo::fromQueryCountryCodeJson}});
    const Result<IpInfo> answered = test::await(first.checkIp(true));
    ASSERT_TRUE(answered.isSuccess());
    EXPECT_EQ(answered.data, (IpInfo{"192.0.2.7", "DE"}));

    // Four ways to give no address: status 500, a body that is not JSON, an empty 204, and JSON
    // whose keys the parser does not know. The lookup still succeeds, only without data.
    auto failing = make({{"/fail", cc}, {"/nojson", cc}, {"/empty", cc}, {"/third", cc}});
    const Result<IpInfo> none = test::await(failing.checkIp(true));
    EXPECT_TRUE(none.isSuccess());
    EXPECT_FALSE(none.data);

    // The limit of 200 ms passes long before the 4000 ms hang. Running out of time is reported
    // like finding nothing: success without data.
    auto hanging = make({{"/hang", cc}, {"/hang", cc}}, 200ms);
    QElapsedTimer clock;
    clock.start();
    const Result<IpInfo> late = test::await(hanging.checkIp(true));
    EXPECT_TRUE(late.isSuccess());
    EXPECT_FALSE(late.data);
    // Well under the hang: the lookups were abandoned at their own limit, not answered.
    EXPECT_LT(clock.elapsed(), 3000);

    HostedCancelToken token;
    // The timer cancels its own copy of the token, and the lookup sees it because copies share
    // their state.
    QTimer::singleShot(100ms, [token]() mutable { token.cancel(); });
    // The temporary Request lives until the end of this full expression, and so through the whole
    // wait. Unlike a timeout, cancelling gives an error result.
    const Result<IpInfo> cancelled = test::await(make({{"/hang", cc}}).checkIp(true, token));
    EXPECT_EQ(cancelled.type, ResultType::error);
    EXPECT_EQ(cancelled.message, "cancelled");
}

TEST(RequestServices, AddressLookupsUseHttpsOnly) {
    const auto services = defaultIpLookupServices();
    // Without the count, an empty list would pass the loop below unnoticed.
    EXPECT_EQ(services.size(), 7u);
    for (const IpLookupService& service : services) {
        EXPECT_EQ(service.url.scheme(), "https") << service.url.toString().toStdString();
    }
}

TEST_F(RequestTest, ReleaseCheck) {
    auto request = make({});
    EXPECT_FALSE(test::await(request.checkForUpdate())); // no project link: no request
    EXPECT_EQ(m_releaseCalls, 0);
    m_releaseUrl = at("/release").toString();
    const auto newer = test::await(request.checkForUpdate());
    ASSERT_TRUE(newer);
    EXPECT_EQ((*newer)["tag_name"], "v1.2.4");
    // Now equal to the client's version, which is not an update.
    m_tag = "v1.2.3";
    EXPECT_FALSE(test::await(request.checkForUpdate()));
}

TEST_F(RequestTest, DownloadsAndTheirFailures) {
    auto request = make({});
    // The user agent is passed with spaces around it and must arrive trimmed.
    const HostedHttpResponse file = test::await(
        request.getFileResponseForUrl(at("/file").toString(), QStringLiteral(" ua/1 ")));
    EXPECT_EQ(std::get<QByteArray>(file.data), "agent=ua/1");
    // Returns the message of the failure, or a fixed text if nothing was thrown, so that a missing
    // exception shows up as a mismatch.
    auto failure = [&](const char* path) {
        try {
            test::await(request.getFileResponseForUrl(at(path).toString()));
        } catch (const StateError& e) {
            return e.message();
        }
        return QStringLiteral("no failure");
    };
    EXPECT_EQ(failure("/missing"), "Network exception, please check your connection and try again");
    // Over the bound (20 MiB): said as such, not as a failure of the network.
    EXPECT_EQ(failure("/huge"), "The profile is too large: it is over 20 MB");
}

// The process-wide helper takes the user's user agent once start-up hands it over.
TEST_F(RequestTest, TheUsersUserAgentReachesDownloads) {
    const auto agentOf = [&](auto download) {
        return std::get<QByteArray>(test::await(download()).data);
    };
    const QString url = at("/file").toString();
    // What is sent while no user agent has been handed over, and again later when the one handed
    // over cannot be used.
    const QByteArray client = "agent=" + clientUserAgentForOperatingSystem().toUtf8();
    EXPECT_EQ(agentOf([&] { return request().getFileResponseForUrl(url); }), client);
    request().setGlobalUserAgent([] { return QStringLiteral(" clash.meta/1.18 "); });
    EXPECT_EQ(agentOf([&] { return request().getFileResponseForUrl(url); }),
              "agent=clash.meta/1.18");
    EXPECT_EQ(std::get<QString>(test::await(request().getTextResponseForUrl(url)).data),
              "agent=clash.meta/1.18");
    // A line break would end the header line early, so such a value is dropped whole and the
    // client's own agent is sent.
    request().setGlobalUserAgent([] { return QStringLiteral("bad\nagent"); });
    EXPECT_EQ(agentOf([&] { return request().getFileResponseForUrl(url); }), client);
    // request() outlives this test, and so would its getter.
    request().setGlobalUserAgent({});
}

// The IP pool's direct fetch shares this server: bounded, strict about status and UTF-8.
TEST_F(RequestTest, IpPoolEnvelopeFetch) {
    m_https.routes().Get("/pool", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("{\"agent\":\"" + req.get_header_value("user-agent") + "\"}",
                        "application/json");
    });
    m_https.routes().Get("/pool-large", [](const httplib::Request&, httplib::Response& res) {
        // 614400 bytes are too many here, though far below the 20 MiB that a download may have, so
        // the two bounds are separate.
        res.set_content(std::string(600 * 1024, ' '), "application/octet-stream");
    });
    EXPECT_TRUE(test::await(fetchHostedIpPoolEnvelopeDirect(at("/pool"))).contains("agent"));
    auto failure = [&](const char* path) {
        try {
            test::await(fetchHostedIpPoolEnvelopeDirect(at(path)));
        } catch (const Error& e) {
            return e.message();
        }
        return QStringLiteral("no failure");
    };
    EXPECT_EQ(failure("/missing"), "IP pool returned HTTP 404.");
    EXPECT_EQ(failure("/pool-large"), "IP pool response is too large.");
}

TEST(RequestHelpers, UserAgentAndMetaFormat) {
    EXPECT_EQ(normalizeSubscriptionUserAgent("  clash.meta/1.0  "), "clash.meta/1.0");
    // Empty, blank, with a control character, or outside ASCII: each is replaced by the client's
    // agent, not repaired.
    for (const QString& bad : {QString(), QStringLiteral("   "), QStringLiteral("a\tb"),
                               QStringLiteral("a\nb"), QStringLiteral("clash é")}) {
        EXPECT_EQ(normalizeSubscriptionUserAgent(bad), clientUserAgentForOperatingSystem());
    }
    // An existing flag is replaced in place. The encoded form is compared because %2B must
    // survive: a bare plus sign could be read as a space and change the token.
    EXPECT_EQ(withHostedClashMetaFormat(QUrl("https://a.example/s?token=x%2By&flag=clash"))
                  .query(QUrl::FullyEncoded),
              "token=x%2By&flag=meta");
    EXPECT_EQ(withHostedClashMetaFormat(QUrl("https://a.example/s")).query(), "flag=meta");
}

} // namespace
} // namespace app
