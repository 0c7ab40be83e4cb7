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

struct GeneratorCase {
    const char* label;
    const char* profile;
    std::function<void(MakeRealProfileState&)> adjust;
};

ProxyGroup customGroup(const char* name, GroupType type, QStringList proxies) {
    ProxyGroup group;
    group.name = QString::fromUtf8(name);
    group.type = type;
    group.proxies = std::move(proxies);
    return group;
}

const std::vector<GeneratorCase>& generatorCases() {
    static const std::vector<GeneratorCase> cases = {
        {"real profile as it is", test::kRealProfile, nullptr},
        {"real profile, hosted: Shadowsocks removed, manual health checks", test::kRealProfile,
         [](MakeRealProfileState& s) {
             s.removeSsNodes = true;
             s.hostedManualHealthChecks = true;
         }},
        {"real profile with added rules and the landing proxy", test::kRealProfile,
         [](MakeRealProfileState& s) {
             s.addedRules = {Rule::parse(u"DOMAIN-KEYWORD,ads,match"),
                             Rule::parse(u"AND,((NETWORK,TCP),(DST-PORT,25)),REJECT")};
             HostedLandingProxyConfig landing;
             landing.enabled = true;
             landing.name = QStringLiteral("落地");
             landing.server = QStringLiteral("land.example");
             landing.username = QStringLiteral("u");
             landing.password = QStringLiteral("p");
             landing.entryGroupName = QStringLiteral("🚀 节点选择");
             ASSERT_TRUE(landing.isActive());
             s.landingProxy = landing.toJson();
         }},
        {"real profile under a custom overwrite", test::kRealProfile,
         [](MakeRealProfileState& s) {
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

class RuntimeConfigCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        test::await(m_lib.init());
        CoreService::Options options;
        options.corePath = QStringLiteral(CORE_BINARY);
        m_service = std::make_unique<CoreService>(
            QStringLiteral("lumeri_gen_%1").arg(QCoreApplication::applicationPid() % 10000),
            options, m_lib);
        test::await(m_service->ready());
        test::await(m_service->start());
        ASSERT_TRUE(
            test::await(m_service->init(InitParams{m_dir.path(), 10}, QStringLiteral("k"))));
    }

    void TearDown() override { test::await(m_service->destroy()); }

    // The core's answer to a configuration text.
    QString setUp(const QByteArray& yaml) {
        const QString path = m_dir.filePath(QStringLiteral("runtime.yaml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(yaml);
        file.close();
        return test::await(
            m_service->setupConfig(SetupParams{{}, QStringLiteral("http://127.0.0.1/ping"), path}));
    }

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
        state.rawConfig = raw.is_null() ? Json::object() : raw;
        if (c.adjust) {
            c.adjust(state);
        }
        const RuntimeConfig out = test::await(makeRealProfileTask(state));
        try {
            EXPECT_EQ(setUp(out.yaml), QString()) << out.yaml.toStdString();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the core failed: " << error.what() << "\n" << out.yaml.toStdString();
            continue;
        }

        // Every group of the configuration is one the core now reports.
        const ProxiesData proxies = test::await(m_service->getProxies());
        const Json config = parseYaml(out.yaml);
        for (const Json& group : config.value("proxy-groups", Json::array())) {
            EXPECT_TRUE(proxies.all.contains(toQ(group["name"].get<std::string>())))
                << group["name"];
        }
    }
}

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
        {"unknown provider", "proxy-groups: [{name: G, type: select, use: [p]}]"},
        {"duplicate name", "proxies: [{name: G, type: socks5, server: a, port: 1}]\n"
                           "proxy-groups: [{name: G, type: select, proxies: [DIRECT]}]"},
    };
    for (const auto& [label, yaml] : refused) {
        SCOPED_TRACE(label);
        EXPECT_NE(setUp(QByteArray(yaml)), QString());
        // A profile is checked as strictly when it is saved.
        EXPECT_NE(test::await(m_service->validateConfigData(QString::fromUtf8(yaml))), QString());
    }
    const std::vector<std::pair<const char*, const char*>> accepted = {
        {"built-in policies as members",
         "proxy-groups: [{name: G, type: select, proxies: [PASS, REJECT-DROP, COMPATIBLE]}]\n"
         "rules: ['MATCH,G']"},
        {"include-all with a node", "proxies: [{name: a, type: socks5, server: a, port: 1}]\n"
                                    "proxy-groups: [{name: G, type: select, include-all: true}]"},
        {"a real profile", test::kRealProfile},
    };
    for (const auto& [label, yaml] : accepted) {
        SCOPED_TRACE(label);
        EXPECT_EQ(setUp(QByteArray(yaml)), QString());
        EXPECT_EQ(test::await(m_service->validateConfigData(QString::fromUtf8(yaml))), QString());
    }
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
    const ProxiesData proxies = test::await(m_service->getProxies());
    const Json& listed = proxies.proxies.json();
    const auto members = [&](const char* group) {
        QStringList names;
        const auto it = listed.find(group);
        if (it == listed.end()) {
            return QStringList{QStringLiteral("(missing)")};
        }
        for (const Json& name : it->value("all", Json::array())) {
            names.push_back(toQ(name.get<std::string>()));
        }
        return names;
    };
    const QStringList others{QStringLiteral("🇯🇵 JP-Trojan"), QStringLiteral("🇸🇬 SG-VMess")};
    EXPECT_EQ(members("🌐 所有节点"), others);
    EXPECT_EQ(members("⚡ 自动"), others);
    EXPECT_EQ(members("🎯 SS专线"), QStringList{QStringLiteral("REJECT")});
    EXPECT_EQ(members("🛑 拦截"),
              (QStringList{"REJECT-DROP", "REJECT", "PASS", "COMPATIBLE", "DIRECT"}));
    EXPECT_TRUE(test::logged(QStringLiteral("Group \"🎯 SS专线\" held only Shadowsocks nodes")));
}

// With the LAN not allowed, the profile's own listeners listen on loopback only.
TEST_F(RuntimeConfigCoreTest, AProfilesListenersStayOnLoopbackUnlessTheLanIsAllowed) {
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
            listens.push_back(toQ(listener.value("listen", std::string("(absent)"))));
        }
        const QStringList expected = allowLan ? QStringList{"::", "(absent)", "127.0.0.1"}
                                              : QStringList{"127.0.0.1", "127.0.0.1", "127.0.0.1"};
        EXPECT_EQ(listens, expected);
    }
    EXPECT_TRUE(test::logged(QStringLiteral("listener \"ss-in\" on :: listens on 127.0.0.1")));
}

} // namespace
} // namespace app
