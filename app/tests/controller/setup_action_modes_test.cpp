// The routing-mode commands: what each writes in and out of hosted mode, with and without the
// landing proxy and a GLOBAL group, and which selection a mode switch carries over.

#include "setup_action_fixture.h"

namespace app::test {
namespace {

Group groupOf(const QString& name, const QStringList& members) {
    Group group;
    group.name = name;
    for (const QString& member : members) {
        Proxy proxy;
        proxy.name = member;
        group.all.push_back(proxy);
    }
    return group;
}

class SetupModesTest : public SetupActionFixture {
protected:
    std::optional<Json> activeLandingProxy() override {
        return landing ? std::optional<Json>(Json::object({{"type", "http"}})) : std::nullopt;
    }
    Mode mode() { return settings().mode; }
    void setMode(Mode m) {
        changeSettings([m](PatchClashConfig& s) { s.mode = m; });
    }
    void publish(std::vector<Group> groups) {
        container().notifier(groupsProvider)->setState(std::move(groups));
    }

    bool landing = false;
};

struct ModeCase {
    const char* name;
    bool hosted;
    bool landing;
    bool globalGroup; // a GLOBAL group with members is loaded
    Mode asked;
    Mode written; // the mode in the settings right after the call
};

class ModeChanges : public SetupModesTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeChanges, WriteWhatTheTableSays) {
    const ModeCase& c = GetParam();
    hosted = c.hosted;
    landing = c.landing;
    setMode(Mode::direct);
    if (c.globalGroup) {
        publish({groupOf(QStringLiteral("GLOBAL"), {QStringLiteral("DIRECT")})});
    }
    action->changeMode(c.asked);
    EXPECT_EQ(mode(), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModeChanges,
    ::testing::Values(
        // The landing proxy holds hosted routing at rule, whatever is asked.
        ModeCase{"HostedLandingGlobal", true, true, true, Mode::global, Mode::rule},
        ModeCase{"HostedLandingDirect", true, true, true, Mode::direct, Mode::rule},
        // Hosted global waits for GLOBAL to point at a visible node; without one nothing moves.
        ModeCase{"HostedGlobalWithoutGroup", true, false, false, Mode::global, Mode::direct},
        ModeCase{"HostedRule", true, false, true, Mode::rule, Mode::rule},
        // Outside hosted mode global is written at once.
        ModeCase{"PlainGlobal", false, false, false, Mode::global, Mode::global},
        ModeCase{"PlainLandingIgnored", false, true, false, Mode::direct, Mode::direct}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(SetupModesTest, AGlobalGroupOfHiddenNamesOnlyLeavesTheModeAsItWas) {
    hosted = true;
    setMode(Mode::rule);
    publish(
        {groupOf(QStringLiteral("GLOBAL"), {QStringLiteral("DIRECT"), QStringLiteral("REJECT")})});
    EXPECT_FALSE(await(action->changeToHostedGlobalMode(++action->modeGeneration)));
    EXPECT_EQ(mode(), Mode::rule);
    EXPECT_EQ(loggedCount("Unable to enter hosted GLOBAL mode without a visible proxy"), 1);
    EXPECT_EQ(m_handler->counts[ActionMethod::changeProxy], 0);
}

TEST_F(SetupModesTest, TheDesktopRoutingSwitchWritesTheCapturePair) {
    hosted = true;
    setMode(Mode::global);
    changeSettings([](PatchClashConfig& s) { s.tun.enable = true; });
    EXPECT_TRUE(await(action->changeDesktopRoutingMode(Mode::rule)));
    EXPECT_EQ(mode(), Mode::rule);
    EXPECT_FALSE(settings().tun.enable);
    EXPECT_TRUE(container().read(networkSettingProvider).systemProxy);

    landing = true;
    EXPECT_FALSE(await(action->changeDesktopRoutingMode(Mode::global)));
    EXPECT_EQ(mode(), Mode::rule);
    EXPECT_FALSE(settings().tun.enable);
}

TEST(ModeSwitchSelection, OnlyAnExactMemberNameIsCarriedOver) {
    const Group group = groupOf(QStringLiteral("GLOBAL"), {QStringLiteral("Tokyo 1")});
    const struct {
        std::optional<QString> selection;
        std::optional<QString> carried;
    } cases[] = {
        {QStringLiteral("Tokyo 1"), QStringLiteral("Tokyo 1")},
        {QStringLiteral("tokyo 1"), std::nullopt},
        {QStringLiteral(" Tokyo 1"), std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modeSwitchProxySelection(c.selection, group), c.carried)
            << c.selection.value_or(QStringLiteral("<none>")).toStdString();
    }
}

} // namespace
} // namespace app::test
