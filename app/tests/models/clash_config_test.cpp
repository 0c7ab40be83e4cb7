/*
 * Checks how a profile in JSON becomes a ClashConfig and what is derived from it. There are two
 * ways in, recordFromJson on a parsed document and fromJsonText on the raw text, and both must
 * give equal records apart from the generated ids. A malformed entry makes the whole read fail
 * with a message that starts with its path. Further tests cover writing a ProxyGroup back to JSON
 * and collecting the names a rule may target.
 */
#include "models/clash_config.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// The object the core returns for a profile: rule lines, provider definitions by name.
const char* kParsedProfile = R"({
  "proxies": [{"name": "HK 01", "type": "Shadowsocks", "udp": true, "server": "hk.example"},
              {"name": "JP 02", "type": "Vmess"}],
  "proxy-groups": [{"name": "Proxy", "type": "select", "proxies": ["Auto", "HK 01", "JP 02"]},
                   {"name": "Auto", "type": "url-test", "proxies": ["HK 01", "JP 02"],
                    "interval": 300.5, "url": "https://cp.example/generate_204"}],
  "rules": ["DOMAIN-SUFFIX,example.com,Proxy", "AND,((NETWORK,UDP),(DST-PORT,443)),REJECT",
            "MATCH,Proxy"],
  "proxy-providers": {"p1": {"type": "http"}, "p0": {"type": "file"}},
  "rule-providers": {"ads": {"behavior": "domain"}},
  "sub-rules": {"s1": ["MATCH,DIRECT"]}
})";

TEST(ClashConfig, ReadsTheCoreFormOfAParsedProfile) {
    const auto config = recordFromJson<ClashConfig>(Json::parse(kParsedProfile));
    ASSERT_EQ(config.proxies.size(), 2u);
    // Only name, type and the optional third value are kept; udp and server from the JSON are
    // dropped.
    EXPECT_EQ(config.proxies[0], (Proxy{u"HK 01"_qs, u"Shadowsocks"_qs, std::nullopt}));
    ASSERT_EQ(config.proxyGroups.size(), 2u);
    EXPECT_EQ(config.proxyGroups[1].type, GroupType::URLTest);
    // The interval is a whole number, so 300.5 loses its fraction instead of being refused.
    EXPECT_EQ(config.proxyGroups[1].interval, 300);
    EXPECT_NE(config.proxyGroups[0].id, config.proxyGroups[1].id) << "fresh ids";
    ASSERT_EQ(config.rules.size(), 3u);
    // Commas inside the parentheses do not split the rule: AND is the action, the whole bracketed
    // part the content and REJECT the target. MATCH has no content, so its second field is already
    // the target.
    EXPECT_EQ(config.rules[1].content, u"((NETWORK,UDP),(DST-PORT,443))"_qs);
    EXPECT_EQ(config.rules[2].ruleTarget, u"Proxy"_qs);
    EXPECT_NE(config.rules[0].id, config.rules[1].id);
    EXPECT_EQ(config.proxyProviders, (QStringList{"p1", "p0"}));
    EXPECT_EQ(config.ruleProviders, (QStringList{"ads"}));
    EXPECT_EQ(config.subRules, (QStringList{"s1"}));
    EXPECT_TRUE(config.proxyTypeMap.empty());

    // Reading leaves the map empty, and this returns a copy with it filled. Proxies come first and
    // groups after them, in profile order, with the group types spelled as in the JSON.
    const ClashConfig typed = config.withProxyTypeMap();
    std::vector<std::pair<QString, QString>> entries(typed.proxyTypeMap.begin(),
                                                     typed.proxyTypeMap.end());
    EXPECT_EQ(entries, (std::vector<std::pair<QString, QString>>{{"HK 01", "Shadowsocks"},
                                                                 {"JP 02", "Vmess"},
                                                                 {"Proxy", "select"},
                                                                 {"Auto", "url-test"}}));
}

// The same profile with ids that do not depend on when it was read.
ClashConfig withoutIds(ClashConfig config) {
    for (auto& group : config.proxyGroups) {
        group.id = 0;
    }
    for (auto& rule : config.rules) {
        rule.id = 0;
    }
    return config;
}

TEST(ClashConfig, ReadingTheTextKeepsOnlyWhatTheRecordsHold) {
    const std::string text = kParsedProfile;
    EXPECT_EQ(withoutIds(ClashConfig::fromJsonText(text)),
              withoutIds(recordFromJson<ClashConfig>(Json::parse(text))));
    // Unknown members are skipped however deeply they nest, even inside a proxy whose other fields
    // are kept. The sub-rules are a plain list of names here, where the parsed profile above has
    // an object, and both forms must be read.
    const std::string unusual = R"({"extra": {"deep": [1, {"x": [2]}]}, "proxies": [
        {"name": "A", "type": "ss", "plugin-opts": {"mode": "websocket", "mux": [true]},
         "now": "x"}],
        "proxy-providers": {"p": {"health-check": {"enable": true}}}, "sub-rules": ["s"],
        "rules": []})";
    const ClashConfig config = ClashConfig::fromJsonText(unusual);
    EXPECT_EQ(config.proxies, (std::vector<Proxy>{{u"A"_qs, u"ss"_qs, u"x"_qs}}));
    EXPECT_EQ(config.proxyProviders, QStringList{u"p"_qs});
    EXPECT_EQ(config.subRules, QStringList{u"s"_qs});

    EXPECT_THROW(ClashConfig::fromJsonText(R"({"rules": [)"), FormatError);
    EXPECT_EQ(test::errorOf([] { ClashConfig::fromJsonText(R"({"rules": ["MATCH"]})"); }),
              "rules[0]: Invalid rule \"MATCH\"");
    EXPECT_EQ(test::errorOf([] { ClashConfig::fromJsonText(R"({"proxies": [{"type": "ss"}]})"); }),
              "proxies[0].name: missing required value");
    EXPECT_EQ(test::errorOf([] { ClashConfig::fromJsonText("[]"); }), "expected object, got array");
}

TEST(ClashConfig, AnyBadGroupProxyOrRuleFailsTheWholeRead) {
    // The path counts from zero, so a bad second rule after a good one is reported as rules[1].
    // Group types must match exactly: "Selector" is refused although "select" is supported.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"rules": ["MATCH"]})", "rules[0]: Invalid rule \"MATCH\""},
        {R"({"rules": ["DOMAIN,a,DIRECT", 5]})", "rules[1]: expected string, got number"},
        {R"({"proxy-groups": [{"type": "select"}]})",
         "proxy-groups[0].name: missing required value"},
        {R"({"proxy-groups": [{"name": "G", "type": "Selector"}]})",
         "proxy-groups[0].type: unknown value \"Selector\" (supported: \"select\", \"url-test\", "
         "\"fallback\", \"load-balance\", \"relay\")"},
        {R"({"proxies": [{"name": "A"}]})", "proxies[0].type: missing required value"},
        {R"({"proxy-providers": "p1"})", "proxy-providers: expected object, got string"},
        {R"({"proxyTypeMap": {"a": 1}})", "proxyTypeMap.a: expected string, got number"},
    };
    for (const auto& [json, error] : cases) {
        EXPECT_EQ(test::errorOf([&] { recordFromJson<ClashConfig>(Json::parse(json)); }), error)
            << json;
    }
}

TEST(ProxyGroup, KeepsAGivenIdAndWritesAbsentFieldsAsNull) {
    // The id is 2^53 + 1, which a double cannot hold; passing through one would turn it into
    // 9007199254740992.
    const auto group = recordFromJson<ProxyGroup>(
        Json::parse(R"({"id": 9007199254740993, "name": "G", "type": "load-balance"})"));
    EXPECT_EQ(group.id, 9007199254740993LL);
    const Json written = toJson(group);
    // Every field gets a key even when it has no value, so the count changes whenever a field is
    // added or removed.
    EXPECT_EQ(written.size(), 22u);
    EXPECT_TRUE(written["hidden"].is_null());
    EXPECT_EQ(written["type"], "load-balance");
}

TEST(CustomOverwriteDate, RuleTargetsInProducerOrder) {
    const auto config = recordFromJson<ClashConfig>(Json::parse(kParsedProfile));
    ProxyGroup custom;
    custom.name = u"Mine"_qs;
    // Shares its name with a proxy of the profile, so the name must appear once among the targets,
    // at the proxy's place.
    ProxyGroup duplicate;
    duplicate.name = u"HK 01"_qs;
    // The targets are the two built-in ones, then the proxies, then the groups passed in. The
    // profile's own groups, Proxy and Auto, are not offered.
    const auto data = CustomOverwriteDate::build(&config, {custom, duplicate});
    EXPECT_EQ(data.ruleTargets.items(),
              (std::vector<QString>{"DIRECT", "REJECT", "HK 01", "JP 02", "Mine"}));
    EXPECT_EQ(data.proxyProviders, (OrderedSet<QString>{"p0", "p1"}));
    EXPECT_EQ(data.subRules, (OrderedSet<QString>{"s1"}));
    EXPECT_EQ(data.proxyGroups.size(), 2u);

    // A null config is allowed and leaves just the built-in targets.
    const auto loading = CustomOverwriteDate::build(nullptr, {});
    EXPECT_EQ(loading.ruleTargets.items(), (std::vector<QString>{"DIRECT", "REJECT"}));
    EXPECT_TRUE(loading.proxies.empty());
}

} // namespace
} // namespace app
