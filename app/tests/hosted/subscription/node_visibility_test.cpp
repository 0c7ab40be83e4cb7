/*
 * Checks which proxies a hosted profile hides and how internal IP pool names fold back into the
 * node a user sees. The first test runs three proxies through a table of switch sets, then tries
 * name matching and the pick of a visible proxy. The second builds groups and lists from prefixed
 * names.
 */
#include "hosted/subscription/node_visibility.h"

#include "common/base/constant.h"

#include <gtest/gtest.h>

namespace app {
namespace {

const QString kPrefix = QStringLiteral("__quill_ip_pool__");

Proxy proxy(const QString& name, const QString& type = QStringLiteral("Trojan")) {
    return Proxy{name, type, std::nullopt};
}

TEST(NodeVisibility, WhoIsHidden) {
    // Padding in a type or name must not stop a match. This proxy is recognised by its type, the
    // other two, both Trojan, by their names.
    const Proxy ss = proxy("HK", "SS ");
    const Proxy autoSelect = proxy(" Auto-Select ");
    const Proxy fallback = proxy("Fallback");
    struct Case {
        const char* name;
        HostedVisibilitySwitches switches;
        bool ssHidden, autoHidden, fallbackHidden;
    };
    // {true, true, false, true, true} hides ss; with the second value false it shows again. The
    // fourth and fifth values hide auto and fallback when false, but with the first one false
    // nothing is hidden.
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
    EXPECT_FALSE(isHostedAutoSelectProxyName("Auto Selector"));
    EXPECT_TRUE(isHostedFallbackProxyName("FAIL_OVER"));

    const HostedVisibilitySwitches all{true, true, true, true, true};
    const std::vector<Proxy> list = {proxy("Auto"), proxy("HK 01")};
    // Case and outer spaces are ignored in the wanted name, and the list's own spelling comes
    // back. An empty wish takes the first proxy, unless the predicate rules it out.
    EXPECT_EQ(preferredHostedVisibleProxyName(list, " hk 01", all, {}), "HK 01");
    EXPECT_EQ(preferredHostedVisibleProxyName(list, "", all, {}), "Auto");
    EXPECT_EQ(preferredHostedVisibleProxyName(list, "", all, {}, [](const Proxy&) { return true; }),
              std::nullopt);

    // The core's special outbounds are routes no user picks as a node.
    for (const char* name : {"Quill", "quill.TOP", "quill官网", "DIRECT", "reject", "REJECT-DROP",
                             "PASS", "COMPATIBLE"}) {
        EXPECT_TRUE(isHostedGlobalProxyNameHidden(name, std::nullopt, QStringLiteral("Quill.top")))
            << name;
    }
    EXPECT_FALSE(isHostedGlobalProxyNameHidden("HK", "Profile", "Quill.top"));
}

TEST(NodeVisibility, IpPoolGroupsFoldBack) {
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
    // Numbered members come first without repeats, and one origin closes the list. Each group
    // refused below breaks that shape.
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
    installHostedIpPoolGroupRule();
    EXPECT_TRUE(isHostedIpPoolManagedFallbackGroup(group({member("1"), member("origin")})));
    setHostedIpPoolManagedFallbackGroupTest({});
    // One Shadowsocks member is enough, and the set holds the group's name N, not the member's.
    EXPECT_EQ(
        hostedManagedShadowsocksProxyNames({group({member("1", "Shadowsocks"), member("origin")})}),
        QSet<QString>{"N"});

    const Proxy a = proxy("A");
    const Proxy b = proxy("B", "Fallback");
    // Both internal names stand for B, which is already listed, so they vanish. Without b, the
    // next check gets a B of type Fallback in their place.
    const std::vector<Proxy> collapsed =
        collapseHostedIpPoolProxies({a, proxy(kPrefix + "1__B"), proxy(kPrefix + "origin__B"), b});
    EXPECT_EQ(collapsed, (std::vector<Proxy>{a, b}));
    EXPECT_EQ(collapseHostedIpPoolProxies({a, proxy(kPrefix + "1__B")}),
              (std::vector<Proxy>{a, Proxy{"B", "Fallback", std::nullopt}}));
    // An empty tag still yields the logical name, but the parse refuses it.
    EXPECT_EQ(hostedIpPoolLogicalNameFromInternal(kPrefix + "__B"), "B");
    EXPECT_EQ(parseHostedIpPoolInternalName(kPrefix + "__B"), std::nullopt);
}

} // namespace
} // namespace app
