/*
 * Checks how hosted site settings are cleaned, resolved and announced. Raw values become a
 * HostedSiteConfig, which together with optional overrides becomes a HostedResolvedConfig;
 * HostedConfigRuntime holds the current one and broadcasts it to listeners. The later tests use
 * that runtime to choose and open a website, and also cover the theme by local hour and the
 * limited wait for core startup. URLs pass through the same normal form at each stage, which is
 * why the expected values are lower-cased and lack a trailing slash.
 */
#include "hosted/site/hosted_config_runtime.h"

#include "common/async/completer.h"
#include "support/async.h"
#include "support/manual_timer_source.h"
#include "support/qt_text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(NormalizeHostedHttpsUrl, Cases) {
    const struct {
        QString input;
        std::optional<QString> output;
    } cases[] = {
        {"  HTTPS://API.Example.COM/v1/  ", "https://api.example.com/v1"},
        {"https://api.example.com/", "https://api.example.com"},
        {"https://api.example.com//", "https://api.example.com"},
        {"https://api.example.com/v1/?a=1&b=2", "https://api.example.com/v1?a=1&b=2"},
        {"https://api.example.com/v1/#frag/", "https://api.example.com/v1#frag/"},
        {"https://api.example.com:443/x", "https://api.example.com/x"},
        {"https://api.example.com:8443/x", "https://api.example.com:8443/x"},
        {"https://[2001:db8::1]:8443/", "https://[2001:db8::1]:8443"},
        {"https://192.0.2.7/", "https://192.0.2.7"},
        {"https://localhost", "https://localhost"},
        {"http://api.example.com", std::nullopt},
        {"ftp://api.example.com", std::nullopt},
        {"https://user:pw@api.example.com", std::nullopt},
        {"https://@api.example.com", std::nullopt},
        {"https://api.example.com:0", std::nullopt},
        {"https://api.example.com:70000", std::nullopt},
        {"https://api..example.com", std::nullopt},
        {"https://api.example.com./", std::nullopt},
        {"https://-api.example.com", std::nullopt},
        {"https://" + QString(64, 'a') + ".example", std::nullopt},
        {"https:///path", std::nullopt},
        {"https:api.example.com", std::nullopt},
        {"api.example.com", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"https://exa mple.com", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalizeHostedHttpsUrl(c.input), c.output) << c.input.toStdString();
        if (c.output) {
            // Feeding a result back in must return it unchanged, since normalised URLs are
            // normalised again and compared as text further on.
            EXPECT_EQ(normalizeHostedHttpsUrl(*c.output), c.output)
                << "not stable: " << c.output->toStdString();
        }
    }
}

TEST(HostedSiteConfig, NormalisesItsValues) {
    HostedSiteConfig::Values v;
    v.siteName = "   ";
    v.fallbackApi = "http://api.example.com";
    v.website = "https://Example.com/";
    v.logoUrl = "https://user@cdn.example.com/logo.png";
    QStringList oss;
    // The ten entries are oss0, oss1, oss2, the refused http one, oss4, oss5, then oss0 to oss3
    // again. A valid oss3 appears only in tenth place, so its absence from the result shows that
    // the limit of eight counts raw entries, before refused and repeated ones are dropped.
    for (int i = 0; i < 10; ++i) {
        oss << (i == 3 ? QString("http://bad.example")
                       : QString("https://oss%1.example/").arg(i % 6));
    }
    v.oss = oss;
    v.gatewaySiteKey = "  key  ";
    const HostedSiteConfig site(v);
    EXPECT_EQ(site.siteName, "Client");
    // A refused API address is replaced by the placeholder, so there is still a URL to use,
    // whereas a refused logo simply becomes empty.
    EXPECT_EQ(site.fallbackApi, kPlaceholderUrl);
    EXPECT_EQ(site.website, "https://example.com");
    EXPECT_EQ(site.logoUrl, "");
    // The first eight only, refused and repeated ones dropped.
    EXPECT_EQ(site.oss,
              (QStringList{"https://oss0.example", "https://oss1.example", "https://oss2.example",
                           "https://oss4.example", "https://oss5.example"}));
    EXPECT_EQ(site.gatewaySiteKey, "key");

    // The field accepts a lone string as a list of one; a value of another kind, such as the
    // number below, gives an empty list instead of an error.
    v.oss = QString("https://one.example");
    EXPECT_EQ(HostedSiteConfig(v).oss, QStringList{"https://one.example"});
    v.oss = 5;
    EXPECT_TRUE(HostedSiteConfig(v).oss.isEmpty());

    AppConfig brand;
    brand.brand.displayName = "Acme";
    brand.services.oss = {"https://oss.example/m.json"};
    brand.features.hostedEnabled = true;
    brand.security.siteKey = "k";
    const HostedSiteConfig fromBrand = HostedSiteConfig::fromAppConfig(brand);
    EXPECT_EQ(fromBrand.siteName, "Acme");
    EXPECT_EQ(fromBrand.oss, brand.services.oss);
    EXPECT_TRUE(fromBrand.enabled);
    // Having OSS addresses in the brand does not by itself turn discovery on.
    EXPECT_FALSE(fromBrand.ossDiscoveryEnabled);
    EXPECT_EQ(fromBrand.gatewaySiteKey, "k");
    EXPECT_EQ(fromBrand.fallbackApi, kPlaceholderUrl);
}

HostedSiteConfig siteWithApi(const QString& api) {
    HostedSiteConfig::Values v;
    v.fallbackApi = api;
    return HostedSiteConfig(v);
}

TEST(HostedResolvedConfig, TrustedBases) {
    const HostedSiteConfig site = siteWithApi("https://api.example.com");
    const auto plain = HostedResolvedConfig::fromSiteConfig(site);
    EXPECT_EQ(plain.trustedApiBaseUrls(), QStringList{"https://api.example.com"});
    EXPECT_EQ(plain.nodeVisibility(), (HostedNodeVisibility{true, true, true}));
    EXPECT_FALSE(plain.remoteLoaded());

    // An overriding API base goes first in the trusted list and the site's own fallback stays
    // trusted behind it. When both normalise to the same URL, as in the next case, the list holds
    // it once.
    HostedResolvedConfig::Overrides o;
    o.apiBaseUrl = "https://API2.example.com/";
    const auto other = HostedResolvedConfig::fromSiteConfig(site, o);
    EXPECT_EQ(other.apiBaseUrl(), "https://api2.example.com");
    EXPECT_EQ(other.trustedApiBaseUrls(),
              (QStringList{"https://api2.example.com", "https://api.example.com"}));
    o.apiBaseUrl = "https://api.example.com/";
    EXPECT_EQ(HostedResolvedConfig::fromSiteConfig(site, o).trustedApiBaseUrls(),
              QStringList{"https://api.example.com"});

    // An API base already among the trusted ones keeps its place.
    o.apiBaseUrl = "https://b.example";
    o.trustedApiBaseUrls =
        QStringList{"https://a.example", "https://B.example/", "https://a.example/"};
    const auto listed = HostedResolvedConfig::fromSiteConfig(site, o);
    EXPECT_EQ(listed.trustedApiBaseUrls(), (QStringList{"https://a.example", "https://b.example"}));
    EXPECT_TRUE(listed.isTrustedApiBaseUrl("HTTPS://A.EXAMPLE/"));
    // Trust means equality with a whole normalised URL, not a shared host or prefix, so an added
    // path is enough to fail.
    EXPECT_FALSE(listed.isTrustedApiBaseUrl("https://a.example/api"));
    EXPECT_FALSE(listed.isTrustedApiBaseUrl("http://a.example"));

    // Returns the error text, or "(accepted)" when nothing was thrown, so a missing error shows up
    // as a readable mismatch.
    const auto argumentError = [&](HostedResolvedConfig::Overrides bad) -> std::string {
        try {
            HostedResolvedConfig::fromSiteConfig(site, bad);
        } catch (const ArgumentError& e) {
            return e.what();
        }
        return "(accepted)";
    };
    HostedResolvedConfig::Overrides bad;
    bad.apiBaseUrl = "http://api.example.com";
    EXPECT_EQ(
        argumentError(bad),
        "Invalid argument (apiBaseUrl): A valid HTTPS URL without user information is required.");
    // Resetting leaves a single invalid field, so the name in the message can only come from that
    // one.
    bad = {};
    bad.website = "https://u@x.example";
    EXPECT_EQ(
        argumentError(bad),
        "Invalid argument (website): A valid HTTPS URL without user information is required.");
    bad = {};
    // One invalid entry rejects the whole list, unlike the OSS list, where invalid entries are
    // silently dropped.
    bad.trustedApiBaseUrls = QStringList{"https://ok.example", "nope"};
    EXPECT_EQ(argumentError(bad),
              "Invalid argument (trustedApiBaseUrls): Every trusted API base URL must be a safe "
              "HTTPS URL.");

    // A nullopt argument keeps the present value; only the third visibility flag changes here.
    const auto hidden = plain.copyWith(std::nullopt, std::nullopt, false);
    EXPECT_EQ(hidden.nodeVisibility(), (HostedNodeVisibility{true, true, false}));
    EXPECT_EQ(hidden.apiBaseUrl(), plain.apiBaseUrl());
}

TEST(HostedConfigRuntime, AnnouncesAppliedConfigurations) {
    HostedConfigRuntime runtime;
    EXPECT_FALSE(runtime.site().enabled);
    EXPECT_EQ(runtime.apiBaseUrl(), kPlaceholderUrl);
    EXPECT_EQ(runtime.website(), kPlaceholderUrl);
    EXPECT_EQ(runtime.trustedApiBaseUrls(), QStringList{kPlaceholderUrl});

    QList<HostedResolvedConfig> changes;
    QList<HostedNodeVisibility> visibility;
    auto a = runtime.changes().listen([&](const HostedResolvedConfig& c) { changes << c; });
    auto b = runtime.nodeVisibilityChanges().listen(
        [&](const HostedNodeVisibility& v) { visibility << v; });

    // Applying an unchanged configuration is still announced to configuration listeners, but
    // visibility listeners hear only real changes.
    runtime.apply(runtime.current());
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(visibility.isEmpty());

    runtime.apply(runtime.current().copyWith(std::nullopt, std::nullopt, false));
    EXPECT_EQ(changes.size(), 2);
    ASSERT_EQ(visibility.size(), 1);
    EXPECT_EQ(visibility[0], (HostedNodeVisibility{true, true, false}));

    // Configuring builds a fresh resolved configuration from the site, which turns the hidden flag
    // back on. That is the second visibility change.
    runtime.configure(siteWithApi("https://api.example.com"));
    EXPECT_EQ(changes.size(), 3);
    EXPECT_EQ(visibility.size(), 2);
    EXPECT_EQ(runtime.apiBaseUrl(), "https://api.example.com");

    // A listener added during an announcement hears only later ones; a cancelled one nothing.
    QList<QString> late;
    Broadcast<HostedResolvedConfig>::Subscription lateSub;
    // The inner listener is added while the announcement is running. The isActive check keeps it
    // from being added again on the next one, which would otherwise happen because late is still
    // empty at that point.
    auto adder = runtime.changes().listen([&](const HostedResolvedConfig&) {
        if (late.isEmpty() && !lateSub.isActive()) {
            lateSub = runtime.changes().listen(
                [&](const HostedResolvedConfig& c) { late << c.apiBaseUrl(); });
        }
    });
    runtime.apply(runtime.current());
    EXPECT_TRUE(late.isEmpty());
    a.cancel();
    runtime.apply(runtime.current());
    EXPECT_EQ(late.size(), 1);
    // The count stays at four because the first listener was cancelled before the last
    // announcement.
    EXPECT_EQ(changes.size(), 4);
}

TEST(HostedConfigRuntime, WebsiteResolution) {
    HostedConfigRuntime runtime;
    HostedSiteConfig::Values v;
    v.website = "https://site.example";
    runtime.configure(HostedSiteConfig(v));
    // Before a remote configuration is loaded, a valid panel URL wins and an invalid or absent one
    // falls back to the configured website. Once remoteLoaded is set, as below, the remote website
    // wins even over a valid panel URL.
    EXPECT_EQ(resolveHostedWebsiteUrl(QString("https://Panel.example/"), runtime),
              "https://panel.example");
    EXPECT_EQ(resolveHostedWebsiteUrl(QString("http://panel.example"), runtime),
              "https://site.example");
    EXPECT_EQ(resolveHostedWebsiteUrl(std::nullopt, runtime), "https://site.example");

    HostedResolvedConfig::Overrides o;
    o.website = "https://remote.example";
    o.remoteLoaded = true;
    runtime.apply(HostedResolvedConfig::fromSiteConfig(runtime.site(), o));
    EXPECT_EQ(resolveHostedWebsiteUrl(QString("https://panel.example"), runtime),
              "https://remote.example");

    QUrl opened;
    int refreshes = 0;
    HostedWebsiteOpener opener{[&]() -> QCoro::Task<void> {
                                   ++refreshes;
                                   co_return;
                               },
                               [&](const QUrl& url) {
                                   opened = url;
                                   return true;
                               }};
    EXPECT_TRUE(test::await(openHostedOfficialWebsite(std::nullopt, opener, runtime)));
    EXPECT_EQ(opened, QUrl("https://remote.example"));
    EXPECT_EQ(refreshes, 0); // hosted mode is off
    // Enabling hosted mode makes opening run the refresh first. Configuring also discards the
    // remote override, and "x" is no valid URL, so the site's own address is opened.
    v.enabled = true;
    runtime.configure(HostedSiteConfig(v));
    EXPECT_TRUE(test::await(openHostedOfficialWebsite(QString("x"), opener, runtime)));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(opened, QUrl("https://site.example"));
}

// Light runs from 6:00 up to but not including 18:00; the cases sit on both sides of each boundary
// and of midnight.
TEST(HostedConfigRuntime, ThemeByLocalHour) {
    const struct {
        int hour, minute;
        ThemeMode mode;
    } cases[] = {{5, 59, ThemeMode::dark}, {6, 0, ThemeMode::light}, {17, 59, ThemeMode::light},
                 {18, 0, ThemeMode::dark}, {0, 0, ThemeMode::dark},  {23, 59, ThemeMode::dark},
                 {12, 0, ThemeMode::light}};
    for (const auto& c : cases) {
        const QDateTime time(QDate(2026, 1, 1), QTime(c.hour, c.minute));
        EXPECT_EQ(hostedThemeModeForLocalTime(time), c.mode) << c.hour << ":" << c.minute;
    }
}

// Exposes the progress of a task through flags, so a test can look at it between timer steps
// without blocking. Both references must outlive the coroutine.
QCoro::Task<void> recordOutcome(QCoro::Task<bool> task, bool& result, bool& finished) {
    result = co_await task;
    finished = true;
}

TEST(HostedConfigRuntime, WaitsThreeSecondsForTheCore) {
    using namespace std::chrono_literals;
    for (const auto finishAfter : {2000ms, 4000ms}) {
        test::ManualTimerSource timers;
        Completer<> attach;
        // The completer is passed as a parameter, not captured, so the coroutine frame holds its
        // own copy for as long as it is suspended.
        auto pending = [](Completer<> done) -> QCoro::Task<void> { co_await done; };
        bool result = false;
        bool finished = false;
        auto waiting =
            recordOutcome(waitForHostedCoreStartup(pending(attach), timers), result, finished);
        // Stops one millisecond short of the deciding moment: 1999 ms in the first round, 2999 ms
        // in the second. The first then completes the attachment and expects true; the second
        // advances to exactly 3000 ms and expects false.
        timers.advance(std::min(finishAfter, 3000ms) - 1ms);
        EXPECT_FALSE(finished);
        if (finishAfter < 3000ms) {
            attach.complete();
        } else {
            timers.advance(1ms);
        }
        EXPECT_TRUE(finished);
        EXPECT_EQ(result, finishAfter < 3000ms);
        attach.safeCompleter(); // the late attachment goes nowhere
    }

    test::ManualTimerSource timers;
    // The unreachable co_return is what makes this lambda a coroutine, so the exception is kept in
    // the task and surfaces when it is awaited, not at the call.
    auto failing = []() -> QCoro::Task<void> {
        throw StateError("core failed");
        co_return;
    };
    // A failed startup is passed on as its own error, not reported as a timeout with false; the
    // timers are never advanced here.
    EXPECT_THROW(test::await(waitForHostedCoreStartup(failing(), timers)), StateError);
}

} // namespace
} // namespace app
