/*
 * Checks decision helpers of the hosted layer against literal inputs: which proxies a user gets to
 * see, how internal pool entries fold back into one logical name, and how URLs, build numbers,
 * user agents and failures are normalised. Most tests call a function and compare its result, with
 * no shared set-up. The pool test also swaps a group rule held outside the test, and the last one
 * opens real loopback sockets to tell a reachable IPv6 target from a refused one.
 */
#include "hosted/connection_verification.h"
#include "hosted/delay_test_url.h"
#include "hosted/ipv6_connectivity.h"
#include "hosted/node_visibility.h"
#include "hosted/request.h"

#include "common/base/constant.h"
#include "support/async.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace app {
namespace {

const QString kPrefix = QStringLiteral("__quill_ip_pool__");

Proxy proxy(const QString& name, const QString& type = QStringLiteral("Trojan")) {
    return Proxy{name, type, std::nullopt};
}

TEST(NodeVisibility, WhoIsHidden) {
    // The stray spaces matter: the type "SS " and the name " Auto-Select " must still be
    // recognised, so matching has to trim before it compares.
    const Proxy ss = proxy("HK", "SS ");
    const Proxy autoSelect = proxy(" Auto-Select ");
    const Proxy fallback = proxy("Fallback");
    struct Case {
        const char* name;
        // The five flags are positional: hosted mode, the brand switch, then show flags for SS,
        // auto-select and fallback. The first row shows that with hosted mode off the false show
        // flags hide nothing; the last three rows turn off one show flag each, and just the
        // matching proxy goes.
        HostedVisibilitySwitches switches;
        bool ssHidden, autoHidden, fallbackHidden;
    };
    const std::vector<Case> cases = {
        {"hosted off", {false, true, false, false, false}, false, false, false},
        {"ss shown without the brand switch",
         {true, false, false, true, true},
         false,
         false,
         false},
        {"ss hidden", {true, true, false, true, true}, true, false, false},
        {"fallback hidden only", {true, true, true, true, false}, false, false, true},
        {"auto hidden", {true, true, true, false, true}, false, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isHostedUserProxyHidden(ss, c.switches, {}), c.ssHidden) << c.name;
        EXPECT_EQ(isHostedUserProxyHidden(autoSelect, c.switches, {}), c.autoHidden) << c.name;
        EXPECT_EQ(isHostedUserProxyHidden(fallback, c.switches, {}), c.fallbackHidden) << c.name;
    }
    EXPECT_TRUE(shouldHideHostedUserProxies(true, true, true, false));
    // The whole name has to match, so "Auto Selector" is not auto-select, while case and an
    // underscore do not stop "FAIL_OVER" from counting as a fallback name.
    EXPECT_FALSE(isHostedAutoSelectProxyName("Auto Selector"));
    EXPECT_TRUE(isHostedFallbackProxyName("FAIL_OVER"));

    const HostedVisibilitySwitches all{true, true, true, true, true};
    const std::vector<Proxy> list = {proxy("Auto"), proxy("HK 01")};
    // The wanted name is compared without regard to case or outer spaces, but the answer is the
    // list's own spelling: " hk 01" gives "HK 01". With no wanted name the first visible proxy is
    // taken, and with a predicate that hides each entry there is no answer.
    EXPECT_EQ(preferredHostedVisibleProxyName(list, " hk 01", all, {}), "HK 01");
    EXPECT_EQ(preferredHostedVisibleProxyName(list, "", all, {}), "Auto");
    EXPECT_EQ(preferredHostedVisibleProxyName(list, "", all, {}, [](const Proxy&) { return true; }),
              std::nullopt);

    for (const char* name : {"Quill", "quill.TOP", "quill官网", "DIRECT", "reject"}) {
        EXPECT_TRUE(isHostedGlobalProxyNameHidden(name, std::nullopt, QStringLiteral("Quill.top")))
            << name;
    }
    EXPECT_FALSE(isHostedGlobalProxyNameHidden("HK", "Profile", "Quill.top"));
}

TEST(NodeVisibility, IpPoolGroupsFoldBack) {
    // A tag of "1" gives "__quill_ip_pool__1__N": prefix, tag, then the logical name, which equals
    // the name of the group built below.
    auto member = [](const QString& tag, const QString& type = QStringLiteral("Trojan")) {
        return proxy(kPrefix + tag + "__N", type);
    };
    auto group = [](std::vector<Proxy> all) {
        Group g;
        g.type = GroupType::Fallback;
        g.hidden = true;
        g.name = QStringLiteral("N");
        g.all = std::move(all);
        return g;
    };
    // Accepts distinct numbered members followed by one final "origin". The refusals below each
    // break one part of that: origin placed first, an "origin_2" beside it, the number 1 twice, or
    // a tag that is neither a number nor origin.
    EXPECT_TRUE(
        hostedIpPoolManagedFallbackGroupRule(group({member("1"), member("2"), member("origin")})));
    EXPECT_FALSE(hostedIpPoolManagedFallbackGroupRule(group({member("origin"), member("1")})));
    EXPECT_FALSE(
        hostedIpPoolManagedFallbackGroupRule(group({member("origin_2"), member("origin")})));
    EXPECT_FALSE(hostedIpPoolManagedFallbackGroupRule(
        group({member("1"), member("origin"), member("origin_2")})));
    EXPECT_FALSE(
        hostedIpPoolManagedFallbackGroupRule(group({member("1"), member("1"), member("origin")})));
    EXPECT_FALSE(
        hostedIpPoolManagedFallbackGroupRule(group({member("replace"), member("origin")})));
    // The group query depends on the rule installed here, so this call has to come before it.
    installHostedIpPoolGroupRule();
    EXPECT_TRUE(isHostedIpPoolManagedFallbackGroup(group({member("1"), member("origin")})));
    // An empty test takes the installed rule out again, so later tests in the same process do not
    // inherit it. The Shadowsocks lookup that follows still reports the group's name "N", not the
    // internal member name.
    setHostedIpPoolManagedFallbackGroupTest({});
    EXPECT_EQ(
        hostedManagedShadowsocksProxyNames({group({member("1", "Shadowsocks"), member("origin")})}),
        QSet<QString>{"N"});

    const Proxy a = proxy("A");
    const Proxy b = proxy("B", "Fallback");
    // Both internal entries for B fold into the real B already in the list, which stays single.
    // When no real B exists, as in the next check, one is made up with type Fallback.
    const std::vector<Proxy> collapsed =
        collapseHostedIpPoolProxies({a, proxy(kPrefix + "1__B"), proxy(kPrefix + "origin__B"), b});
    EXPECT_EQ(collapsed, (std::vector<Proxy>{a, b}));
    EXPECT_EQ(collapseHostedIpPoolProxies({a, proxy(kPrefix + "1__B")}),
              (std::vector<Proxy>{a, Proxy{"B", "Fallback", std::nullopt}}));
    // The tag is empty here. The name lookup still finds "B", whereas the strict parser refuses
    // the same text.
    EXPECT_EQ(hostedIpPoolLogicalNameFromInternal(kPrefix + "__B"), "B");
    EXPECT_EQ(parseHostedIpPoolInternalName(kPrefix + "__B"), std::nullopt);
}

TEST(HostedHelpers, DelayUrlAndWebView) {
    // With the second argument true, a plain http address or one carrying user information is
    // replaced by the fallback URL. An accepted address is trimmed, its host lowercased and its
    // last slash dropped; with false the text is merely trimmed.
    EXPECT_EQ(resolveClientDelayTestUrl(" http://x.example/g ", true), kHostedDelayTestFallbackUrl);
    EXPECT_EQ(resolveClientDelayTestUrl("https://u:p@x.example/g", true),
              kHostedDelayTestFallbackUrl);
    EXPECT_EQ(resolveClientDelayTestUrl("  https://X.example/g/  ", true), "https://x.example/g");
    EXPECT_EQ(resolveClientDelayTestUrl("  anything  ", false), "anything");
    // The build is taken from the third dotted part or from the number after a build label. Three
    // digits, as in "10.0.123", are too few, and the web view needs a build above 17134, with
    // 17763 already enough.
    EXPECT_EQ(parseWindowsBuildNumber("Windows 10.0.17763"), 17763);
    EXPECT_TRUE(supportsHostedWindowsEmbeddedWebView("10.0.17763"));
    EXPECT_FALSE(supportsHostedWindowsEmbeddedWebView("10.0.17134"));
    EXPECT_EQ(parseWindowsBuildNumber("Windows 11 Pro Build 22631"), 22631);
    EXPECT_EQ(parseWindowsBuildNumber("内部版本: 19045"), 19045);
    EXPECT_EQ(parseWindowsBuildNumber("10.0.123"), std::nullopt);
    EXPECT_FALSE(supportsHostedWindowsEmbeddedWebView("macOS 14"));
}

TEST(HostedHelpers, UserAgentAndMetaFormat) {
    EXPECT_EQ(normalizeSubscriptionUserAgent("  clash.meta/1.0  "), "clash.meta/1.0");
    // Empty text, control characters and non-ASCII letters make the whole value unusable: it is
    // replaced by the system default, not repaired.
    for (const QString& bad : {QString(), QStringLiteral("   "), QStringLiteral("a\tb"),
                               QStringLiteral("a\nb"), QStringLiteral("clash é")}) {
        EXPECT_EQ(normalizeSubscriptionUserAgent(bad), clientUserAgentForOperatingSystem());
    }
    // The query is compared fully encoded because "%2B" must survive: decoded to a bare plus, the
    // token could be read as a space by a server. An existing flag is replaced, not added twice.
    EXPECT_EQ(withHostedClashMetaFormat(QUrl("https://a.example/s?token=x%2By&flag=clash"))
                  .query(QUrl::FullyEncoded),
              "token=x%2By&flag=meta");
    EXPECT_EQ(withHostedClashMetaFormat(QUrl("https://a.example/s")).query(), "flag=meta");
}

TEST(HostedHelpers, ConnectionFailureMessages) {
    const AppLocalizations l10n = AppLocalizations::load(Locale(QStringLiteral("en")));
    // The detail is trimmed before it joins the message, and a blank one is dropped together with
    // its colon.
    const ConnectionVerificationException core(ConnectionFailureReason::coreUnavailable,
                                               "  pipe closed ");
    EXPECT_EQ(core.message(), "Connection verification failed: coreUnavailable: pipe closed");
    EXPECT_EQ(ConnectionVerificationException(ConnectionFailureReason::noNode, "   ").message(),
              "Connection verification failed: noNode");
    // The text for the user follows from the reason, so the detail "pipe closed" does not reach
    // them. An exception of another type gets the general retry text.
    EXPECT_EQ(connectionFailureMessage(std::make_exception_ptr(core), l10n),
              "Tap Connect to retry. If the problem persists, restart the app.");
    EXPECT_EQ(connectionFailureMessage(std::make_exception_ptr(ConnectionVerificationException(
                                           ConnectionFailureReason::noNode)),
                                       l10n),
              "No available nodes");
    EXPECT_EQ(connectionFailureMessage(std::make_exception_ptr(StateError("timeout")), l10n),
              "Connection failed. Please try again later");
    EXPECT_EQ(toString(ConnectionFailureReason::tunUnavailable),
              "ConnectionFailureReason.tunUnavailable");
}

TEST(HostedHelpers, Ipv6Probe) {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHostIPv6, 0)) {
        GTEST_SKIP() << "no IPv6 loopback";
    }
    // One target reachable over IPv6 is enough; an IPv4 peer or a refused one is not.
    EXPECT_TRUE(test::await(detectUsableIpv6(
        {{QStringLiteral("not-an-address"), 443}, {QStringLiteral("::1"), server.serverPort()}})));
    // Listens on IPv4 alone, so that a successful connection to it must still not count as IPv6.
    QTcpServer v4;
    ASSERT_TRUE(v4.listen(QHostAddress::LocalHost, 0));
    // The port has to be read before close(), because a server that is not listening reports port
    // 0. Afterwards nothing listens on it, so a connection there is refused.
    const quint16 closed = server.serverPort();
    server.close();
    EXPECT_FALSE(test::await(detectUsableIpv6(
        {{QStringLiteral("127.0.0.1"), v4.serverPort()}, {QStringLiteral("::1"), closed}})));
}

} // namespace
} // namespace app
