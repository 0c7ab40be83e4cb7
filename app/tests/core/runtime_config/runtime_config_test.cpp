/*
 * Tests how a profile and the app's settings are merged into the configuration the core runs. A
 * shared fixture holds one input state; a test changes a few fields, puts a profile in as the raw
 * configuration, and runs the merge. Most tests look at the merged map directly, while the later
 * ones go through the full result, which adds the YAML text, its MD5 and the old keys found. Those
 * read the text back with the YAML parser, so quoting and key order are covered along with the
 * values. Input that cannot be merged has to surface as a FormatError, from the direct call and
 * from the worker task alike.
 */
#include "core/runtime_config/runtime_config.h"

#include "common/base/errors.h"
#include "common/data/string_ext.h"
#include "common/data/yaml_reader.h"
#include "core/runtime_config/real_profiles.h"
#include "support/async.h"
#include "support/log_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// Collects the keys in iteration order into an array. Arrays compare element by element, so a
// comparison with this result checks the order of the keys as well as their presence.
Json keysOf(const Json& map) {
    Json keys = Json::array();
    for (const auto& [k, v] : map.items()) {
        keys.push_back(k);
    }
    return keys;
}

// GoogleTest builds a new fixture for each test, so changes to the state don't reach other tests.
// Within one test they do last: a second run sees every field set earlier unless the test resets
// it.
class RuntimeConfigTest : public ::testing::Test {
protected:
    MakeRealProfileState state;

    void SetUp() override {
        // The folder and the id reappear in the expected provider paths as
        // /data/profiles/providers/42/, so changing either means changing those tests too.
        state.profilesPath = QStringLiteral("/data/profiles");
        state.profileId = 42;
        state.defaultUA = QStringLiteral("Lumeri/1.0");
        // Starts the policy empty, so a test that fills it sees only its own entries in the
        // output.
        state.realPatchConfig.dns.nameserverPolicy = {};
    }

    Json run() { return makeRealProfileMap(state); }
    // Replaces the raw configuration and leaves it in the state, while the other settings carry
    // over. This lets a test run several profiles against the same settings.
    Json runWith(const char* rawJson) {
        state.rawConfig = Json::parse(rawJson);
        return run();
    }
};

TEST_F(RuntimeConfigTest, EmptyProfileGetsEverySetting) {
    const Json out = run();
    const Json expected = Json::parse(R"([
        "external-controller", "external-ui", "interface-name", "external-ui-url",
        "tcp-concurrent", "unified-delay", "ipv6", "log-level", "port", "socks-port",
        "keep-alive-interval", "mixed-port", "redir-port", "tproxy-port", "find-process-mode",
        "allow-lan", "mode", "tun", "geodata-loader", "profile", "geox-url", "global-ua", "hosts",
        "dns", "rules"])");
    // Order matters here: settings are written in a fixed sequence, and the text and its MD5
    // depend on it.
    EXPECT_EQ(keysOf(out), expected);
    EXPECT_EQ(out["external-controller"], "");
    EXPECT_EQ(out["mixed-port"], 7890);
    EXPECT_EQ(out["mode"], "rule");
    EXPECT_EQ(out["log-level"], "error");
    EXPECT_EQ(keysOf(out["tun"]), Json::parse(R"(["enable", "device", "dns-hijack", "stack",
                                                   "route-address", "auto-route"])"));
    EXPECT_EQ(out["profile"], Json::parse(R"({"store-selected": false})"));
    EXPECT_EQ(keysOf(out["geox-url"]), Json::parse(R"(["mmdb", "asn", "geo-ip", "geo-site"])"));
    EXPECT_EQ(out["global-ua"], "Lumeri/1.0");
    EXPECT_EQ(out["dns"]["nameserver"].back(), "system://");
    // With no DNS in the profile the servers come from the settings, plus exactly one system entry
    // at the end.
    EXPECT_EQ(out["dns"]["nameserver"].size(), state.realPatchConfig.dns.nameserver.size() + 1);
    EXPECT_EQ(out["rules"], Json::array());
    // The controller is closed in this state, so no secret key is written at all, not even an
    // empty one.
    EXPECT_FALSE(out.contains("secret"));
}

// Opening the controller fills in the address and overwrites the secret the profile brought with
// the one from the settings.
TEST_F(RuntimeConfigTest, OpenControllerCarriesTheSecret) {
    state.realPatchConfig.externalController = ExternalControllerStatus::open;
    state.externalControllerSecret = QStringLiteral("0123abcd");
    const Json out = runWith(R"({"secret": "from-profile"})");
    EXPECT_EQ(out["external-controller"], "127.0.0.1:9090");
    EXPECT_EQ(out["secret"], "0123abcd");
}

TEST_F(RuntimeConfigTest, ShadowsocksRemoval) {
    state.removeSsNodes = true;
    const Json out = runWith(R"({
        "proxies": [
            {"name": "hk-ss", "type": " SS ", "server": "a"},
            {"type": "shadowsocks", "server": "nameless"},
            {"name": "kelvin", "type": "\u3000Shadowsoc\u212as", "server": "c"},
            {"name": "jp-vmess", "type": "vmess", "server": "b"},
            "odd"
        ],
        "proxy-providers": {
            "p1": {"type": "http", "url": "http://x/1"},
            "p2": {"type": "file", "path": "p2.yaml", "exclude-type": "vmess, trojan"},
            "p3": {"type": "file", "path": "p3.yaml", "exclude-type": ["ss", "ss", "vless"]}
        },
        "proxy-groups": [
            {"name": "Proxy", "type": "select", "proxies": ["hk-ss", "kelvin", "jp-vmess", "DIRECT"]},
            {"name": "OnlySs", "type": "select", "proxies": ["hk-ss"]},
            {"name": "All", "type": "select", "include-all": true, "use": ["p1"]},
            {"name": "Typed", "type": "select", "proxies": ["jp-vmess"], "exclude-type": "ss"},
            7
        ]
    })");
    // Three Shadowsocks nodes go; the entry that is not an object passes through untouched.
    EXPECT_EQ(out["proxies"], Json::parse(R"([{"name": "jp-vmess", "type": "vmess", "server": "b"},
                                              "odd"])"));
    EXPECT_EQ(out["proxy-providers"]["p1"]["exclude-type"], "ss|shadowsocks");
    // An existing exclusion is kept and extended, whether it is a comma-separated text or a list,
    // and the result is joined with "|". For p3, ["ss", "ss", "vless"] loses its duplicate and
    // then gains only "shadowsocks", since "ss" is already there.
    EXPECT_EQ(out["proxy-providers"]["p2"]["exclude-type"], "vmess|trojan|ss|shadowsocks");
    EXPECT_EQ(out["proxy-providers"]["p3"]["exclude-type"], "ss|vless|shadowsocks");
    const Json& groups = out["proxy-groups"];
    // Names of removed nodes are dropped from the group. DIRECT stays although it is not among the
    // profile's proxies, so a name is not dropped merely for being unknown there.
    EXPECT_EQ(groups[0]["proxies"], Json::parse(R"(["jp-vmess", "DIRECT"])"));
    EXPECT_EQ(groups[0]["exclude-type"], "ss|shadowsocks");
    // A group left with nothing refuses its traffic instead of breaking the configuration.
    EXPECT_EQ(groups[1]["proxies"], Json::parse(R"(["REJECT"])"));
    // Groups that take every node keep doing so: the exclusion keeps Shadowsocks out.
    EXPECT_EQ(groups[2]["include-all"], true);
    EXPECT_EQ(groups[2]["exclude-type"], "ss|shadowsocks");
    // REJECT is only for a list that removal has emptied. This group never had a list, so none is
    // added.
    EXPECT_FALSE(groups[2].contains("proxies"));
    EXPECT_EQ(groups[3]["exclude-type"], "ss|shadowsocks");
    EXPECT_EQ(groups[4], 7);
}

// The oldest layout sets up as an empty configuration; the result says which keys were not read.
TEST_F(RuntimeConfigTest, OldKeyNamesAreReportedWithTheResult) {
    state.rawConfig = parseYaml(std::string_view(test::kLegacyProfile));
    const RuntimeConfig out = makeRealProfile(state);
    EXPECT_EQ(out.legacyKeys, (QStringList{"Proxy", "Proxy Group", "Rule"}));
    EXPECT_TRUE(test::logged("The profile uses the old keys Proxy, Proxy Group, Rule"));
    // The rules under the old key are not carried over, which leaves the empty default list.
    EXPECT_EQ(parseYaml(out.yaml)["rules"], Json::array());

    // A profile that has the new keys as well is read by them: nothing to report.
    state.rawConfig = Json::parse(R"({"Rule": ["MATCH,DIRECT"], "rules": [], "proxies": []})");
    EXPECT_EQ(makeRealProfile(state).legacyKeys, QStringList());
}

TEST_F(RuntimeConfigTest, HostedHealthChecksBecomeManual) {
    state.hostedManualHealthChecks = true;
    const Json out = runWith(R"({
        "proxy-providers": {
            "a": {"type": "http", "url": "http://x/a", "interval": 600,
                  "health-check": {"enable": true, "url": "http://t", "interval": 300}},
            "b": {"type": "file", "path": "b.yaml", "health-check": "odd"}
        },
        "proxy-groups": [
            {"name": "S", "type": "select", "proxies": ["DIRECT"]},
            {"name": "U", "type": "URL-Test", "proxies": ["DIRECT"], "url": "http://t",
             "interval": 300}
        ]
    })");
    // A select group only gains the flag; it has no test URL or interval to neutralise.
    EXPECT_EQ(out["proxy-groups"][0],
              Json::parse(R"({"name": "S", "type": "select", "proxies": ["DIRECT"],
                              "manual-health-check": true})"));
    // The type is matched without regard to case but keeps its own spelling. Emptying the URL and
    // setting the interval to 0 replaces the profile's automatic testing values.
    EXPECT_EQ(out["proxy-groups"][1],
              Json::parse(R"({"name": "U", "type": "URL-Test", "proxies": ["DIRECT"], "url": "",
                              "interval": 0, "lazy": true, "manual-health-check": true})"));
    // The provider's own update interval is zeroed too, not just the one inside its health check.
    EXPECT_EQ(out["proxy-providers"]["a"]["interval"], 0);
    EXPECT_EQ(out["proxy-providers"]["a"]["health-check"],
              Json::parse(R"({"enable": false, "url": "http://t", "interval": 0})"));
    // A health check that is not an object is replaced by a fresh one with just these two fields,
    // whereas a proper one keeps its URL.
    EXPECT_EQ(out["proxy-providers"]["b"]["health-check"],
              Json::parse(R"({"enable": false, "interval": 0})"));
}

TEST_F(RuntimeConfigTest, HostsSplitIntoListsOnlyForSeveralAddresses) {
    state.realPatchConfig.hosts = {{QStringLiteral("one"), QStringLiteral("1.1.1.1")},
                                   {QStringLiteral("two"), QStringLiteral("1.1.1.1, 2.2.2.2")},
                                   {QStringLiteral("spaced"), QStringLiteral(" 3.3.3.3 ")},
                                   {QStringLiteral("mixed"), QStringLiteral("a;b c,,d")}};
    const Json out = runWith(R"({"hosts": {"kept": "9.9.9.9"}})");
    EXPECT_EQ(out["hosts"], Json::parse(R"({"kept": "9.9.9.9", "one": "1.1.1.1",
        "two": ["1.1.1.1", "2.2.2.2"], "spaced": " 3.3.3.3 ", "mixed": ["a", "b", "c", "d"]})"));
}

TEST_F(RuntimeConfigTest, DnsChoices) {
    const char* enabledDns = R"({"dns": {"enable": true, "ipv6": "on",
                                          "nameserver": ["1.1.1.1"]}})";
    struct Case {
        const char* name;
        const char* raw;
        bool overrideDns;
        bool appendSystemDns;
        std::vector<std::string> settingsServers;
        Json nameservers;
    };
    const Case cases[] = {
        {"profile DNS kept", enabledDns, false, false, {"8.8.8.8"}, Json::parse(R"(["1.1.1.1"])")},
        {"override without system",
         enabledDns,
         true,
         false,
         {"8.8.8.8"},
         Json::parse(R"(["8.8.8.8"])")},
        {"disabled profile DNS gets system appended even twice",
         R"({"dns": {"enable": false}})",
         false,
         true,
         {"8.8.8.8", "system://"},
         Json::parse(R"(["8.8.8.8", "system://", "system://"])")},
        {"append system once",
         enabledDns,
         false,
         true,
         {"8.8.8.8"},
         Json::parse(R"(["1.1.1.1", "system://"])")},
    };
    for (const auto& c : cases) {
        state.overrideDns = c.overrideDns;
        state.appendSystemDns = c.appendSystemDns;
        // The state is shared by all cases in the loop, so the servers of the previous case must
        // go first.
        state.realPatchConfig.dns.nameserver.clear();
        for (const auto& s : c.settingsServers) {
            state.realPatchConfig.dns.nameserver.push_back(QString::fromStdString(s));
        }
        const Json out = runWith(c.raw);
        EXPECT_EQ(out["dns"]["nameserver"], c.nameservers) << c.name;
    }
}

// The same splitting as for hosts: several servers become a list, a single one stays plain text.
TEST_F(RuntimeConfigTest, DnsPolicySplitsLikeHosts) {
    state.realPatchConfig.dns.nameserverPolicy = {
        {QStringLiteral("geosite:cn"), QStringLiteral("223.5.5.5;119.29.29.29")},
        {QStringLiteral("+.lan"), QStringLiteral("10.0.0.1")}};
    const Json out = run();
    EXPECT_EQ(out["dns"]["nameserver-policy"],
              Json::parse(R"({"geosite:cn": ["223.5.5.5", "119.29.29.29"], "+.lan": "10.0.0.1"})"));
}

// An added rule whose target is the word "match", in either case, takes the target of the
// profile's last MATCH rule. Added rules go ahead of the profile's own so that they are tried
// first.
TEST_F(RuntimeConfigTest, AddedRulesTakeTheFallbackTarget) {
    Rule added = Rule::parse(u"DOMAIN-KEYWORD,ads,match");
    state.addedRules = {added, Rule::parse(u"DOMAIN,a.com,DIRECT")};
    const Json withMatch = runWith(R"({"rules": ["DOMAIN,b.com,Proxy", "MATCH,Final",
                                                 "MATCH,G"]})");
    // Two MATCH rules are present and the last one wins, so the target is G and not Final.
    EXPECT_EQ(withMatch["rules"], Json::parse(R"(["DOMAIN-KEYWORD,ads,G", "DOMAIN,a.com,DIRECT",
        "DOMAIN,b.com,Proxy", "MATCH,Final", "MATCH,G"])"));
    const Json withoutMatch = runWith(R"({"rules": ["DOMAIN,b.com,Proxy"]})");
    // With no MATCH rule to borrow from, the word is left as it was written.
    EXPECT_EQ(withoutMatch["rules"], Json::parse(R"(["DOMAIN-KEYWORD,ads,match",
        "DOMAIN,a.com,DIRECT", "DOMAIN,b.com,Proxy"])"));
}

// Custom rules replace the profile's rules entirely, and the added rules are left out as well.
// Custom groups replace the profile's groups but still go through the later steps, so ss1
// disappears from Mine and its health check becomes manual.
TEST_F(RuntimeConfigTest, CustomOverwriteReplacesRulesAndGroups) {
    state.rules = {Rule::parse(u"DOMAIN,c.com,Mine"), Rule::parse(u"MATCH,Mine")};
    state.addedRules = {Rule::parse(u"DOMAIN,a.com,DIRECT")};
    ProxyGroup mine;
    mine.name = QStringLiteral("Mine");
    mine.type = GroupType::URLTest;
    mine.proxies = QStringList{QStringLiteral("ss1"), QStringLiteral("vm")};
    state.proxyGroups = {mine};
    state.removeSsNodes = true;
    state.hostedManualHealthChecks = true;
    const Json out = runWith(R"({"rules": ["MATCH,Proxy"],
        "proxies": [{"name": "ss1", "type": "ss"}, {"name": "vm", "type": "vmess"}],
        "proxy-groups": [{"name": "Proxy", "type": "select", "proxies": ["vm"]}]})");
    EXPECT_EQ(out["rules"], Json::parse(R"(["DOMAIN,c.com,Mine", "MATCH,Mine"])"));
    ASSERT_EQ(out["proxy-groups"].size(), 1u);
    const Json& group = out["proxy-groups"][0];
    EXPECT_EQ(group["name"], "Mine");
    EXPECT_EQ(group["type"], "url-test");
    EXPECT_EQ(group["proxies"], Json::parse(R"(["vm"])"));
    EXPECT_EQ(group["exclude-type"], "ss|shadowsocks");
    EXPECT_EQ(group["manual-health-check"], true);
    EXPECT_EQ(group["interval"], 0);
}

TEST_F(RuntimeConfigTest, ProviderPathsStayInTheProfileFolder) {
    const std::string url = "https://sub.example.com/p?token=1";
    state.rawConfig = Json::parse(R"({
        "proxy-providers": {
            "web": {"type": "HTTP", "url": "", "path": "/etc/passwd"},
            "local": {"type": "file", "path": "./mine.yaml"},
            "escape": {"type": "file", "path": "../../../../home/u/.ssh/id_rsa"},
            "absolute": {"type": "inline", "path": "/tmp/x.yaml"},
            "nopath": {"type": "file"}
        },
        "rule-providers": {
            "r": {"type": "http", "behavior": "domain", "url": ""}
        }
    })");
    // The URL is filled in from the same variable that is hashed below, so the expected file name
    // cannot drift from the input.
    state.rawConfig.json()["proxy-providers"]["web"]["url"] = url;
    state.rawConfig.json()["rule-providers"]["r"]["url"] = url;
    const Json out = run();
    const std::string md5 = toMd5(QString::fromStdString(url)).toStdString();
    const std::string base = "/data/profiles/providers/42/";
    const Json& p = out["proxy-providers"];
    // For a provider loaded over HTTP the profile's path is ignored; the file is named by the MD5
    // of its URL. The upper-case "HTTP" counts as the same type.
    EXPECT_EQ(p["web"]["path"], base + "proxies/" + md5);
    EXPECT_EQ(out["rule-providers"]["r"]["path"], base + "rules/" + md5);
    EXPECT_EQ(p["local"]["path"], base + "proxies/mine.yaml");
    // Only the containment is fixed here, not the exact file name: the path must start in the
    // provider folder and hold no ".." that could climb out again.
    for (const char* name : {"escape", "absolute"}) {
        const std::string path = p[name]["path"];
        EXPECT_TRUE(path.starts_with(base + "proxies/")) << name << ": " << path;
        EXPECT_EQ(path.find(".."), std::string::npos) << name;
    }
    EXPECT_FALSE(p["nopath"].contains("path"));
}

// Numeric ports become strings, ranges stay as they are, and a protocol without ports does not
// gain an empty list.
TEST_F(RuntimeConfigTest, SnifferPortsBecomeTexts) {
    const Json out = runWith(R"({"sniffer": {"enable": true, "sniff": {
        "HTTP": {"ports": [80, "8080-8880"]}, "TLS": {"ports": [443]}, "QUIC": {}}}})");
    EXPECT_EQ(out["sniffer"]["sniff"], Json::parse(R"({"HTTP": {"ports": ["80", "8080-8880"]},
        "TLS": {"ports": ["443"]}, "QUIC": {}})"));
}

TEST_F(RuntimeConfigTest, TunOnTurnsIpv6OnInProfileDns) {
    state.realPatchConfig.tun.enable = true;
    const Json out = runWith(R"({"dns": {"enable": true, "ipv6": false}})");
    EXPECT_EQ(out["ipv6"], true);
    EXPECT_EQ(out["dns"]["ipv6"], true);
    EXPECT_EQ(out["tun"]["enable"], true);
}

// Here a wrong shape sits where the merge needs an object, a list or a text, so the whole build
// fails. This differs from stray entries inside the proxy and group lists, which are passed
// through.
TEST_F(RuntimeConfigTest, ShapesThatCannotBeHandledFail) {
    for (const char* raw :
         {R"({"tun": 1})", R"({"profile": []})", R"({"hosts": "x"})", R"({"dns": [1]})",
          R"({"proxy-providers": {"a": 1}})", R"({"proxy-providers": []})",
          R"({"rule-providers": {"a": {"type": "http", "url": 5}}})",
          R"({"sniffer": {"sniff": [1]}})", R"({"rules": "MATCH,DIRECT"})", R"([1])"}) {
        state.rawConfig = Json::parse(raw);
        EXPECT_THROW(makeRealProfile(state), FormatError) << raw;
    }
}

TEST_F(RuntimeConfigTest, EqualInputsGiveEqualTextAndKeyOrderChangesIt) {
    state.rawConfig = Json::parse(R"({"a": 1, "b": 2})");
    const RuntimeConfig first = makeRealProfile(state);
    EXPECT_EQ(first, makeRealProfile(state));
    // The hash covers the exact YAML bytes, so any change in the written text changes it.
    EXPECT_EQ(first.md5, toMd5(QString::fromUtf8(first.yaml)));
    EXPECT_EQ(first.md5.size(), 32);
    // The form that takes the state over gives the same text.
    MakeRealProfileState taken = state;
    // Only the copy is moved from; the original state is still needed for the run below.
    EXPECT_EQ(makeRealProfile(std::move(taken)), first);
    state.rawConfig = Json::parse(R"({"b": 2, "a": 1})");
    EXPECT_NE(makeRealProfile(state).md5, first.md5);
}

// The task must give the same result as the direct call, and an error thrown while building has to
// come out where the task is awaited.
TEST_F(RuntimeConfigTest, TaskRunsInAWorkerAndCarriesErrors) {
    state.rawConfig = Json::parse(R"({"rules": ["MATCH,DIRECT"]})");
    const RuntimeConfig result = test::await(makeRealProfileTask(state));
    EXPECT_EQ(result, makeRealProfile(state));
    state.rawConfig = Json::parse(R"({"tun": "x"})");
    EXPECT_THROW(test::await(makeRealProfileTask(state)), FormatError);
}

TEST_F(RuntimeConfigTest, LandingProxyIsTheLastStep) {
    state.landingProxy =
        Json::parse(R"({"enabled": true, "server": "land.example", "port": 1080})");
    state.rawConfig = Json::parse(R"({"proxy-groups": [{"name": "Proxy", "type": "select",
        "proxies": ["DIRECT"]}], "rules": ["MATCH,Proxy"]})");
    const RuntimeConfig out = makeRealProfile(state);
    const Json back = parseYaml(out.yaml);
    // The MATCH rule now points to the landing group, and its former target, Proxy, moves to the
    // dialer-proxy of the added node. Traffic thus still leaves through the group the profile
    // chose.
    EXPECT_EQ(back["rules"], Json::parse(R"(["MATCH,__QUILL_LANDING_GROUP__"])"));
    EXPECT_EQ(back["proxies"][0]["dialer-proxy"], "Proxy");
    state.rawConfig.json()["rules"] = Json::parse(R"(["MATCH,DIRECT"])");
    // The landing settings are still in the state; with MATCH going to DIRECT instead of a group,
    // the build fails rather than skipping the landing proxy.
    EXPECT_THROW(makeRealProfile(state), FormatError);
}

// Takes a fuller profile through the merge and back from text, comparing with the parsed input to
// show what must survive unchanged.
TEST_F(RuntimeConfigTest, RealProfileReadsBackAsItMeant) {
    const Json raw = parseYaml(std::string_view(test::kRealProfile));
    state.rawConfig = raw;
    state.realPatchConfig.findProcessMode = FindProcessMode::off;
    state.addedRules = {Rule::parse(u"DOMAIN,added.example,MATCH")};
    const RuntimeConfig out = makeRealProfile(state);

    // The core decodes these by field type; they must come out plain.
    const std::string text = out.yaml.toStdString();
    // The newlines in the searched text pin the whole line, so a quoted "on" or "off" would not
    // match.
    EXPECT_NE(text.find("\n  ipv6: on\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nfind-process-mode: off\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);

    const Json back = parseYaml(out.yaml);
    EXPECT_EQ(back["proxies"], raw["proxies"]);
    EXPECT_EQ(back["proxies"][0]["name"], "\U0001F1ED\U0001F1F0 香港 01");
    EXPECT_EQ(back["proxies"][1]["port"], 8443);
    EXPECT_EQ(back["proxies"][1]["type"], "vmess");
    // Unquoted, the ": " and " #" in this password would be read as a mapping and a comment, and
    // the "0123" below could come back as a number.
    EXPECT_EQ(back["proxies"][2]["password"], "p@ss: word #1");
    EXPECT_EQ(back["proxies"][3]["password"], "0123");
    EXPECT_EQ(back["proxy-groups"], raw["proxy-groups"]);
    EXPECT_EQ(back["dns"], raw["dns"]);
    EXPECT_EQ(back["allow-lan"], false);
    EXPECT_EQ(back["x-base"], raw["x-base"]);

    // The added rule's MATCH target has become the group named by the profile's own MATCH rule,
    // and the rule stands in front of the unchanged rest.
    Json expectedRules = Json::array({"DOMAIN,added.example,🚀 节点选择"});
    for (const auto& r : raw["rules"]) {
        expectedRules.push_back(r);
    }
    EXPECT_EQ(back["rules"], expectedRules);

    const std::string providers = "/data/profiles/providers/42/";
    EXPECT_TRUE(back["proxy-providers"]["机场A"]["path"].get<std::string>().starts_with(
        providers + "proxies/"));
    // The doubled folder is intended: the first "rules/" is the place for rule providers, the
    // second belongs to the provider's own relative path, which is kept.
    EXPECT_EQ(back["rule-providers"]["local"]["path"], providers + "rules/rules/local.yaml");
    EXPECT_TRUE(back["rule-providers"]["reject"]["path"].get<std::string>().starts_with(providers +
                                                                                        "rules/"));
}

} // namespace
} // namespace app
