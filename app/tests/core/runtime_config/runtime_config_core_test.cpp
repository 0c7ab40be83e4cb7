// The generator's output as the core meets it: each real-shaped profile, in each mode of the
// generator, is set up in the stand-in core over the real socket, which refuses what a Clash
// core refuses (unknown members, providers, rule targets and rule sets, empty groups, duplicate
// names, unparseable rules).

#include "common/data/yaml_reader.h"
#include "core/core_service.h"
#include "core/runtime_config/landing_proxy.h"
#include "core/runtime_config/real_profiles.h"
#include "core/runtime_config/runtime_config.h"
#include "support/async.h"
#include "support/log_lines.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace app {
namespace {

// One run of the generator. The adjust function may be null, which leaves the state as the test
// prepared it; otherwise it is called after the profile has been put into the state, so it can
// override what was set before.
struct GeneratorCase {
    const char* label;
    const char* profile;
    std::function<void(MakeRealProfileState&)> adjust;
};

// Sets only name, type and members; the group's other fields keep their defaults. The members must
// be spelled exactly as the profile's nodes, emoji included, because the core refuses a group that
// names a missing proxy.
ProxyGroup customGroup(const char* name, GroupType type, QStringList proxies) {
    ProxyGroup group;
    group.name = QString::fromUtf8(name);
    group.type = type;
    group.proxies = std::move(proxies);
    return group;
}

const std::vector<GeneratorCase>& generatorCases() {
    // Built once, on the first call, which is why a reference can be handed out. The functions
    // inside run later, each on the state of its own case.
    static const std::vector<GeneratorCase> cases = {
        {"real profile as it is", test::kRealProfile, nullptr},
        {"real profile, hosted: Shadowsocks removed, manual health checks", test::kRealProfile,
         [](MakeRealProfileState& s) {
             s.removeSsNodes = true;
             s.hostedManualHealthChecks = true;
         }},
        {"real profile with added rules and the landing proxy", test::kRealProfile,
         [](MakeRealProfileState& s) {
             // Added on top of the profile's own rules, the second being a logical rule whose
             // nested commas and brackets have to survive parsing and writing.
             s.addedRules = {Rule::parse(u"DOMAIN-KEYWORD,ads,match"),
                             Rule::parse(u"AND,((NETWORK,TCP),(DST-PORT,25)),REJECT")};
             HostedLandingProxyConfig landing;
             landing.enabled = true;
             landing.name = QStringLiteral("落地");
             landing.server = QStringLiteral("land.example");
             landing.username = QStringLiteral("u");
             landing.password = QStringLiteral("p");
             landing.entryGroupName = QStringLiteral("🚀 节点选择");
             // An inactive landing proxy would leave the configuration unchanged, and the case
             // would pass without testing it. A failed assertion here only leaves this function,
             // so the landing proxy stays unset and the test goes on with the failure recorded.
             ASSERT_TRUE(landing.isActive());
             s.landingProxy = landing.toJson();
         }},
        {"real profile under a custom overwrite", test::kRealProfile,
         [](MakeRealProfileState& s) {
             // The groups take nodes from the real profile, and each rule below targets either
             // DIRECT or one of these two groups, as the core refuses a target it does not know.
             s.proxyGroups = {customGroup("Mine", GroupType::Selector,
                                          {QStringLiteral("\U0001F1ED\U0001F1F0 香港 01"),
                                           QStringLiteral("trojan-🚀"), QStringLiteral("DIRECT")}),
                              customGroup("自动", GroupType::URLTest,
                                          {QStringLiteral("\U0001F1EF\U0001F1F5 日本 02")})};
             s.rules = {Rule::parse(u"DOMAIN-SUFFIX,中国.cn,DIRECT"),
                        Rule::parse(u"OR,((DOMAIN,a.com),(GEOIP,CN)),自动"),
                        Rule::parse(u"MATCH,Mine")};
         }},
        {"providers only", test::kProviderProfile, nullptr},
        {"providers only, hosted", test::kProviderProfile,
         [](MakeRealProfileState& s) {
             // The profile has no proxies list, so the Shadowsocks removal meets only providers
             // here, one of which already carries an exclude-type of its own.
             s.removeSsNodes = true;
             s.hostedManualHealthChecks = true;
             s.overrideDns = true;
             s.appendSystemDns = true;
         }},
        {"a group left with no node after the Shadowsocks removal", test::kShadowsocksOnlyProfile,
         [](MakeRealProfileState& s) { s.removeSsNodes = true; }},
        {"every node in groups, hosted", test::kIncludeAllProfile,
         [](MakeRealProfileState& s) {
             s.removeSsNodes = true;
             s.hostedManualHealthChecks = true;
         }},
        {"every node in groups", test::kIncludeAllProfile, nullptr},
        {"the oldest layout", test::kLegacyProfile, nullptr},
        {"an empty profile", "", nullptr},
    };
    return cases;
}

// Runs a core process for each test and talks to it through the service. Set-up has to finish its
// steps in order, because configurations can only be sent once the core is started and initialised
// with its home folder.
class RuntimeConfigCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        test::await(m_lib.init());
        CoreService::Options options;
        options.corePath = QStringLiteral(CORE_BINARY);
        // The process number keeps test processes that run side by side on different names in most
        // cases: 123456 gives the ending 3456.
        m_service = std::make_unique<CoreService>(
            QStringLiteral("lumeri_gen_%1").arg(QCoreApplication::applicationPid() % 10000),
            options, m_lib);
        test::await(m_service->ready());
        test::await(m_service->start());
        ASSERT_TRUE(
            test::await(m_service->init(InitParams{m_dir.path(), 10}, QStringLiteral("k"))));
    }

    // Waits for the service to finish before the members, the temporary folder among them, are
    // destroyed.
    void TearDown() override { test::await(m_service->destroy()); }

    // The core's answer to a configuration text.
    QString setUp(const QByteArray& yaml) {
        // The same file is rewritten for each call, and Truncate keeps the tail of a longer
        // earlier text from remaining behind a shorter one. The core gets the path, not the text.
        // An empty answer means the configuration was accepted; otherwise the answer is the core's
        // message.
        const QString path = m_dir.filePath(QStringLiteral("runtime.yaml"));
        QFile file(path);
        // Not an ASSERT, since those cannot be used in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(yaml);
        // Flushes the text to disk before the core opens the file by its path.
        file.close();
        return test::await(
            m_service->setupConfig(SetupParams{{}, QStringLiteral("http://127.0.0.1/ping"), path}));
    }

    // The members the core lists for a group after the last set-up.
    QStringList members(const char* group) {
        const ProxiesData proxies = test::await(m_service->getProxies());
        const Json& listed = proxies.proxies.json();
        const auto it = listed.find(group);
        if (it == listed.end()) {
            // Keeps a group the core does not know apart from one that it lists without members,
            // which gives an empty list.
            return QStringList{QStringLiteral("(missing)")};
        }
        QStringList names;
        for (const Json& name : it->value("all", Json::array())) {
            names.push_back(toQ(name.get<std::string>()));
        }
        return names;
    }

    // The order matters: members are destroyed in reverse, so the service goes first, while the
    // host it was built on and the folder still exist.
    QTemporaryDir m_dir;
    IpcHost m_lib;
    std::unique_ptr<CoreService> m_service;
};

TEST_F(RuntimeConfigCoreTest, EveryShapeIsAcceptedByTheCore) {
    for (const GeneratorCase& c : generatorCases()) {
        SCOPED_TRACE(c.label);
        MakeRealProfileState state;
        state.profilesPath = m_dir.filePath(QStringLiteral("profiles"));
        state.profileId = 42;
        state.defaultUA = QStringLiteral("Lumeri/1.0");
        // The generator runs on what the core read back from the profile.
        const Json raw = parseYaml(std::string_view(c.profile));
        // A text without content parses to null, as the empty profile does, while the generator is
        // given a map to work on.
        state.rawConfig = raw.is_null() ? Json::object() : raw;
        if (c.adjust) {
            c.adjust(state);
        }
        // Outside the try block, so an exception from the generator ends the test, whereas one
        // from the core is recorded below and the next shape still gets its turn.
        const RuntimeConfig out = test::await(makeRealProfileTask(state));
        try {
            EXPECT_EQ(setUp(out.yaml), QString()) << out.yaml.toStdString();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the core failed: " << error.what() << "\n" << out.yaml.toStdString();
            continue;
        }

        // Every group of the configuration is one the core now reports.
        const ProxiesData proxies = test::await(m_service->getProxies());
        // The groups are taken from the generated text and not from the profile, because the
        // overwrite and the landing proxy change which groups there are.
        const Json config = parseYaml(out.yaml);
        for (const Json& group : config.value("proxy-groups", Json::array())) {
            EXPECT_TRUE(proxies.all.contains(toQ(group["name"].get<std::string>())))
                << group["name"];
        }
    }
}

// Guards the other tests in this class: if the core took these texts, its acceptance of the
// generator's output would prove little. The texts are kept small, so that the labelled flaw is
// the reason for the refusal.
TEST_F(RuntimeConfigCoreTest, TheCoreRefusesWhatAClashCoreRefuses) {
    const std::vector<std::pair<const char*, const char*>> refused = {
        {"unknown rule target", "rules: ['DOMAIN,a.com,Nowhere']"},
        {"unknown rule type", "rules: ['DOMAINS,a.com,DIRECT']"},
        {"unknown rule set", "rules: ['RULE-SET,none,DIRECT']"},
        {"unbalanced logic rule", "rules: ['AND,((DOMAIN,a.com),DIRECT']"},
        {"empty group", "proxy-groups: [{name: G, type: select, proxies: []}]"},
        {"a group naming a missing proxy",
         "proxies: [{name: a, type: socks5, server: a, port: 1}]\n"
         "proxy-groups: [{name: G, type: select, proxies: [a, gone]}]"},
        {"include-all with nothing to include",
         "proxy-groups: [{name: G, type: select, include-all: true}]"},
        {"include-all-providers without providers",
         "proxies: [{name: a, type: socks5, server: a, port: 1}]\n"
         "proxy-groups: [{name: G, type: select, include-all-providers: true}]"},
        {"include-all whose filter takes no node",
         "proxies: [{name: a, type: socks5, server: a, port: 1}]\n"
         "proxy-groups: [{name: G, type: select, include-all: true, filter: 'HK|JP'}]"},
        {"a filter that is no regular expression",
         "proxies: [{name: a, type: socks5, server: a, port: 1}]\n"
         "proxy-groups: [{name: G, type: select, include-all: true, filter: 'a('}]"},
        {"an exclusion that is no regular expression",
         "proxies: [{name: a, type: socks5, server: a, port: 1}]\n"
         "proxy-groups: [{name: G, type: select, include-all: true, exclude-filter: '[a'}]"},
        {"unknown provider", "proxy-groups: [{name: G, type: select, use: [p]}]"},
        {"duplicate name", "proxies: [{name: G, type: socks5, server: a, port: 1}]\n"
                           "proxy-groups: [{name: G, type: select, proxies: [DIRECT]}]"},
    };
    for (const auto& [label, yaml] : refused) {
        SCOPED_TRACE(label);
        // Only the fact of a refusal is checked, not its wording: the answer must not be empty.
        EXPECT_NE(setUp(QByteArray(yaml)), QString());
        // A profile is checked as strictly when it is saved.
        EXPECT_NE(test::await(m_service->validateConfigData(QString::fromUtf8(yaml))), QString());
    }
    // Near neighbours of the refused texts, to show that the core is not simply refusing the
    // feature. In the last filter the backquote separates two patterns: x takes nothing, but ^a$
    // takes the node, and one match is enough.
    const std::vector<std::pair<const char*, const char*>> accepted = {
        {"built-in policies as members",
         "proxy-groups: [{name: G, type: select, proxies: [PASS, REJECT-DROP, COMPATIBLE]}]\n"
         "rules: ['MATCH,G']"},
        {"include-all with a node", "proxies: [{name: a, type: socks5, server: a, port: 1}]\n"
                                    "proxy-groups: [{name: G, type: select, include-all: true}]"},
        {"include-all whose filter takes a node",
         "proxies: [{name: a, type: socks5, server: a, port: 1}]\n"
         "proxy-groups: [{name: G, type: select, include-all: true, filter: 'x`^a$'}]"},
        {"a real profile", test::kRealProfile},
    };
    for (const auto& [label, yaml] : accepted) {
        SCOPED_TRACE(label);
        EXPECT_EQ(setUp(QByteArray(yaml)), QString());
        EXPECT_EQ(test::await(m_service->validateConfigData(QString::fromUtf8(yaml))), QString());
    }
    // An empty text is valid as a profile, but a list at the top level and YAML that does not
    // parse are not.
    EXPECT_EQ(test::await(m_service->validateConfigData(QString())), QString());
    EXPECT_NE(test::await(m_service->validateConfigData(QStringLiteral("[1]"))), QString());
    EXPECT_NE(test::await(m_service->validateConfigData(QStringLiteral("a: [unclosed"))),
              QString());
}

// Groups that take every node keep every node but the hidden Shadowsocks ones, and the core
// lists them; a group of Shadowsocks nodes alone refuses its traffic.
TEST_F(RuntimeConfigCoreTest, IncludeAllGroupsKeepTheOtherNodesAfterTheShadowsocksRemoval) {
    MakeRealProfileState state;
    state.profilesPath = m_dir.filePath(QStringLiteral("profiles"));
    state.profileId = 7;
    state.rawConfig = parseYaml(std::string_view(test::kIncludeAllProfile));
    state.removeSsNodes = true;
    const RuntimeConfig out = test::await(makeRealProfileTask(state));
    ASSERT_EQ(setUp(out.yaml), QString()) << out.yaml.toStdString();
    // Two of the four nodes are left. One of the removed nodes has the type ss and the other
    // Shadowsocks, so both spellings have to be recognised.
    const QStringList others{QStringLiteral("🇯🇵 JP-Trojan"), QStringLiteral("🇸🇬 SG-VMess")};
    EXPECT_EQ(members("🌐 所有节点"), others);
    EXPECT_EQ(members("⚡ 自动"), others);
    // Both members were Shadowsocks nodes. The group stays with REJECT in their place, so the rule
    // for ss.example keeps a valid target and its traffic does not slip through to another route.
    EXPECT_EQ(members("🎯 SS专线"), QStringList{QStringLiteral("REJECT")});
    // Built-in policies are not nodes; they stay, in the profile's order.
    EXPECT_EQ(members("🛑 拦截"),
              (QStringList{"REJECT-DROP", "REJECT", "PASS", "COMPATIBLE", "DIRECT"}));
    EXPECT_TRUE(test::logged(QStringLiteral("Group \"🎯 SS专线\" held only Shadowsocks nodes")));
}

// An include-all group lists the nodes its filter takes, less those its exclusions name.
TEST_F(RuntimeConfigCoreTest, IncludeAllGroupsListWhatTheirFiltersLeave) {
    ASSERT_EQ(setUp("proxies:\n"
                    "  - {name: HK 01, type: ss, server: a, port: 1}\n"
                    "  - {name: JP 01, type: trojan, server: b, port: 1}\n"
                    "  - {name: jp 02, type: vmess, server: c, port: 1}\n"
                    "  - {name: US 01, type: vmess, server: d, port: 1}\n"
                    "proxy-groups:\n"
                    "  - {name: Every, type: select, include-all: true}\n"
                    "  - {name: Japan, type: select, include-all-proxies: true, filter: '(?i)jp'}\n"
                    "  - {name: Two, type: select, include-all: true, filter: '^HK`^US'}\n"
                    "  - {name: NotUs, type: select, include-all: true, exclude-filter: 'US|HK'}\n"
                    "  - {name: Own, type: select, proxies: [DIRECT], include-all: true,\n"
                    "     filter: 'jp', exclude-filter: 'DIRECT', exclude-type: vmess}\n"
                    "  - {name: Nothing, type: select, include-all: true, exclude-filter: '.'}\n"),
              QString());
    // Japan ignores case through (?i) and gets both nodes. Own matches with case, so its filter
    // takes only jp 02; the type exclusion then drops that vmess node and the exclude-filter drops
    // DIRECT. A group emptied by exclusions lists COMPATIBLE, as Nothing does too, unlike a filter
    // that takes no node, which the core refuses.
    const std::vector<std::pair<const char*, QStringList>> expected = {
        {"Every", {"HK 01", "JP 01", "jp 02", "US 01"}},
        {"Japan", {"JP 01", "jp 02"}},
        {"Two", {"HK 01", "US 01"}},
        {"NotUs", {"JP 01", "jp 02"}},
        {"Own", {"COMPATIBLE"}},
        {"Nothing", {"COMPATIBLE"}},
    };
    for (const auto& [group, names] : expected) {
        EXPECT_EQ(members(group), names) << group;
    }
}

// The landing proxy is reached only through its hidden group: no group that takes every node
// takes it too (whatever its filter matches), on the plain road and after the Shadowsocks
// removal, and a subscription without nodes of its own does not make it the only node.
TEST_F(RuntimeConfigCoreTest, TheLandingProxyJoinsNoIncludeAllGroup) {
    // No entry group is named, so the target of the final rule, Proxy, becomes the entry in both
    // profiles below.
    HostedLandingProxyConfig landing;
    landing.enabled = true;
    landing.server = QStringLiteral("land.example");
    ASSERT_TRUE(landing.isActive());
    // The filter of Auto contains "proxy" and ignores case, so it would match the landing proxy's
    // own name; only the added exclusion keeps it out. NoUs already has an exclusion, which must
    // go on working beside the new one.
    const char* const profile = R"(proxies:
  - {name: HK 01, type: ss, server: hk.example, port: 8388, cipher: aes-128-gcm, password: p}
  - {name: JP 01, type: trojan, server: jp.example, port: 443, password: p}
  - {name: US 01, type: vmess, server: us.example, port: 443, uuid: 8e2b0d2c-0000-4000-8000-000000000001, alterId: 0, cipher: auto}
proxy-groups:
  - {name: Proxy, type: select, proxies: [Auto, Every, JP 01, US 01]}
  - {name: Every, type: select, include-all: true}
  - {name: Auto, type: url-test, include-all-proxies: true, filter: '(?i)jp|us|proxy', url: 'http://t.example/204'}
  - {name: NoUs, type: select, include-all: true, exclude-filter: US}
rules:
  - MATCH,Proxy
)";
    // Has no proxies of its own, so the landing proxy is the only entry in the generated list. The
    // group must then list nothing rather than offer the landing proxy as its one choice.
    const char* const providersOnly = R"(proxy-providers:
  air: {type: file, path: air.yaml}
proxy-groups:
  - {name: Proxy, type: select, include-all: true}
rules:
  - MATCH,Proxy
)";
    struct Case {
        const char* label;
        const char* profile;
        bool removeSs;
        // Names only the include-all groups to compare; the landing group is the same in each case
        // and is checked in the loop.
        std::vector<std::pair<const char*, QStringList>> expected;
    };
    const Case cases[] = {
        {"plain",
         profile,
         false,
         {{"Every", {"HK 01", "JP 01", "US 01"}},
          {"Auto", {"JP 01", "US 01"}},
          {"NoUs", {"HK 01", "JP 01"}}}},
        {"Shadowsocks removed",
         profile,
         true,
         {{"Every", {"JP 01", "US 01"}}, {"Auto", {"JP 01", "US 01"}}, {"NoUs", {"JP 01"}}}},
        {"providers only", providersOnly, false, {{"Proxy", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MakeRealProfileState state;
        state.profilesPath = m_dir.filePath(QStringLiteral("profiles"));
        state.profileId = 9;
        state.rawConfig = parseYaml(std::string_view(c.profile));
        state.removeSsNodes = c.removeSs;
        state.landingProxy = landing.toJson();
        const RuntimeConfig out = test::await(makeRealProfileTask(state));
        ASSERT_EQ(setUp(out.yaml), QString()) << out.yaml.toStdString();
        for (const auto& [group, names] : c.expected) {
            EXPECT_EQ(members(group), names) << group;
        }
        // The other half of the rule: the landing proxy must still be reachable, as the sole
        // member of its hidden group.
        EXPECT_EQ(members(kLandingGroupName), QStringList{QString::fromLatin1(kLandingProxyName)});
    }
}

// With the LAN not allowed, the profile's own listeners listen on loopback only.
TEST_F(RuntimeConfigCoreTest, AProfilesListenersStayOnLoopbackUnlessTheLanIsAllowed) {
    // The profile itself says allow-lan: false in both passes, so the differing result comes from
    // the patch setting alone.
    for (const bool allowLan : {false, true}) {
        SCOPED_TRACE(allowLan);
        MakeRealProfileState state;
        state.profilesPath = m_dir.filePath(QStringLiteral("profiles"));
        state.rawConfig = parseYaml(std::string_view(test::kIncludeAllProfile));
        state.realPatchConfig.allowLan = allowLan;
        const RuntimeConfig out = test::await(makeRealProfileTask(state));
        EXPECT_EQ(setUp(out.yaml), QString());
        QStringList listens;
        const Json config = parseYaml(out.yaml);
        for (const Json& listener : config["listeners"]) {
            // The marker shows that a listener without an address is left without one when the LAN
            // is allowed, and not given a default.
            listens.push_back(toQ(listener.value("listen", std::string("(absent)"))));
        }
        // The three listeners are bound to ::, to nothing and to 127.0.0.1. With the LAN not
        // allowed, the one without an address has to be pinned to loopback as well, not only the
        // one that names every interface.
        const QStringList expected = allowLan ? QStringList{"::", "(absent)", "127.0.0.1"}
                                              : QStringList{"127.0.0.1", "127.0.0.1", "127.0.0.1"};
        EXPECT_EQ(listens, expected);
    }
    // Comes from the first pass, where the address of ss-in was replaced; the user can learn from
    // the log why the listener is not reachable from outside.
    EXPECT_TRUE(test::logged(QStringLiteral("listener \"ss-in\" on :: listens on 127.0.0.1")));
}

} // namespace
} // namespace app
