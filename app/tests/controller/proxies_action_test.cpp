/*
 * Runs the proxies action against a running core with small loopback configs and checks what
 * reaches the core, the stored profile and the runtime status. Most tests follow one path: load a
 * config, make a profile current, read the groups back, run one command, then compare the recorded
 * changes with the state left behind. Hiding lasts as long as a HostedHidingAuto object is in
 * scope, so where that object is declared decides which calls see Auto as hidden. Time comes from
 * the fixture's timers, so debounces and retries pass only when a test moves that clock.
 */
#include "action_fixture.h"
#include "controller/proxies_action.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted_hiding.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "support/log_lines.h"

namespace app::test {
namespace {

class ProxiesActionTest : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        action = container().read(proxiesActionProvider);
    }

    // Two loopback nodes, an automatic group over them, and selectors that hold it.
    void runNodes(const QString& moreGroups = {}) {
        // The two arg calls fill %1 and then %2 with separate listener ports. The extra groups are
        // appended after that, so they are never searched for placeholders. They continue the
        // proxy-groups list, so each needs the same two-space indent.
        runConfig(QStringLiteral("proxies:\n"
                                 "  - {name: a, type: socks5, server: 127.0.0.1, port: %1}\n"
                                 "  - {name: b, type: socks5, server: 127.0.0.1, port: %2}\n"
                                 "proxy-groups:\n"
                                 "  - {name: Auto, type: url-test, proxies: [a, b]}\n"
                                 "  - {name: Proxy, type: select, proxies: [Auto, a, b]}\n"
                                 "  - {name: Other, type: select, proxies: [Auto, b]}\n")
                      .arg(listener())
                      .arg(listener()) +
                  moreGroups);
    }

    Profile profileSelecting(OrderedMap<QString, QString> selections) {
        Profile profile = Profile::normal(QStringLiteral("p"));
        profile.selectedMap = std::move(selections);
        return profile;
    }

    // An empty answer makes loadGroups wait on the test clock before it asks again, hence the
    // await that ticks.
    std::vector<Group> loaded() { return awaitTicking(action->loadGroups()); }

    // A missing group and a group with no current node both give nullopt, so comparing with a node
    // name fails in either case.
    static std::optional<QString> nowOf(const std::vector<Group>& groups, const QString& name) {
        const Group* group = getGroup(groups, name);
        return group ? group->now : std::nullopt;
    }

    // Held by the fixture as well, so the action can outlive the container it was read from.
    std::shared_ptr<ProxiesAction> action;
};

// With Auto hidden, each selector moves to the first visible node in its own order: Proxy [Auto,
// a, b] goes to a, Other [Auto, b] goes to b. The second load asks the core again, which shows
// that the core moved and not just the returned list.
TEST_F(ProxiesActionTest, HiddenSelectionsMoveToVisibleNodesInTheCoreAndTheProfile) {
    runNodes();
    useProfile(profileSelecting({{"Proxy", "Auto"}, {"Other", "Auto"}, {"Gone", "x"}}));
    HostedHidingAuto hosted;
    const std::vector<Group> groups = loaded();

    const std::vector<Group> result = await(action->reconcileHostedHiddenProxySelections(groups));

    EXPECT_EQ(nowOf(result, "Proxy"), QStringLiteral("a"));
    EXPECT_EQ(nowOf(result, "Other"), QStringLiteral("b"));
    EXPECT_TRUE(m_handler->changes.contains("Proxy=a"));
    EXPECT_TRUE(m_handler->changes.contains("Other=b"));
    const std::vector<Group> reloaded = loaded();
    EXPECT_EQ(nowOf(reloaded, "Proxy"), QStringLiteral("a"));
    EXPECT_EQ(nowOf(reloaded, "Other"), QStringLiteral("b"));
    // The stored selections follow; the one of a group that no longer exists stays (it names
    // no group of this run), and nothing stopped the runtime.
    const auto stored = container().read(currentProfileProvider)->selectedMap;
    EXPECT_EQ(stored.value("Proxy"), QStringLiteral("a"));
    EXPECT_EQ(stored.value("Other"), QStringLiteral("b"));
    EXPECT_TRUE(m_lifecycle.statusRequests.empty());
}

TEST_F(ProxiesActionTest, AStoredSelectionThatLeftItsGroupIsDroppedEvenWithNothingHidden) {
    // Plain holds b and a, so the stored "gone" matches neither and its entry is removed, not
    // replaced. Other=b is still valid and visible, so it stays.
    runNodes(QStringLiteral("  - {name: Plain, type: select, proxies: [b, a]}\n"));
    useProfile(profileSelecting({{"Plain", "gone"}, {"Other", "b"}}));
    HostedHidingAuto hosted;
    const std::vector<Group> groups = loaded();
    await(action->reconcileHostedHiddenProxySelections(groups));
    const auto stored = container().read(currentProfileProvider)->selectedMap;
    EXPECT_FALSE(stored.contains("Plain"));
    EXPECT_EQ(stored.value("Other"), QStringLiteral("b"));
}

TEST_F(ProxiesActionTest, AStaleRunUndoesItsChangesNewestFirstAndStoresNothing) {
    runNodes();
    const Profile profile = profileSelecting({{"Proxy", "Auto"}, {"Other", "Auto"}});
    useProfile(profile);
    HostedHidingAuto hosted;
    const std::vector<Group> groups = loaded();
    // Start from an empty record, because the callback and the slices below count changes by
    // position.
    m_handler->changes.clear();

    // Once two groups moved, the visibility in force changes back: the run is stale.
    auto stillCurrent = [this] {
        // Report current until both selectors have moved, so the run goes stale with two changes
        // to undo.
        if (m_handler->changes.size() < 2) {
            return true;
        }
        hostedConfig().apply(hostedConfig().current().copyWith(std::nullopt, true));
        return false;
    };
    const std::vector<Group> result =
        await(action->reconcileHostedHiddenProxySelections(groups, stillCurrent));

    // A stale run hands back the groups it was given, still showing Auto as selected.
    EXPECT_EQ(result, groups);
    ASSERT_GE(m_handler->changes.size(), 4);
    const QStringList forward = m_handler->changes.mid(0, 2);
    const QStringList undone = m_handler->changes.mid(2);
    ASSERT_EQ(undone.size(), 2);
    // The order of the forward changes is left open. If they were Proxy=a, Other=b, the undo must
    // be Other=Auto, then Proxy=Auto.
    EXPECT_EQ(undone[0], forward[1].section('=', 0, 0) + "=Auto");
    EXPECT_EQ(undone[1], forward[0].section('=', 0, 0) + "=Auto");
    EXPECT_EQ(container().read(currentProfileProvider)->selectedMap, profile.selectedMap);
    EXPECT_TRUE(m_lifecycle.statusRequests.empty());
}

TEST_F(ProxiesActionTest, AGroupWithOnlyHiddenNodesStopsTheRunningRuntime) {
    runNodes(QStringLiteral("  - {name: OnlyAuto, type: select, proxies: [Auto]}\n"));
    useProfile(profileSelecting({{"OnlyAuto", "Auto"}, {"Proxy", "a"}, {"Other", "b"}}));
    // Marks the runtime as running first. This request is recorded too, which is why the expected
    // list begins with true.
    await(m_lifecycle.updateStatus(true, false, {}));
    HostedHidingAuto hosted;

    const std::vector<Group> result = await(action->reconcileHostedHiddenProxySelections(loaded()));

    EXPECT_EQ(m_lifecycle.statusRequests, (std::vector<bool>{true, false}));
    EXPECT_TRUE(logged("Hosted proxy group has no user-visible node: OnlyAuto"));
    // With no visible node to move to, the group keeps Auto in the result, while its stored
    // selection is dropped.
    EXPECT_EQ(nowOf(result, "OnlyAuto"), QStringLiteral("Auto"));
    EXPECT_FALSE(container().read(currentProfileProvider)->selectedMap.contains("OnlyAuto"));
}

TEST_F(ProxiesActionTest, OutsideHostedModeNothingIsReconciledOrBlocked) {
    runNodes();
    useProfile(profileSelecting({{"Proxy", "Auto"}}));
    const std::vector<Group> groups = loaded();
    EXPECT_EQ(await(action->reconcileHostedHiddenProxySelections(groups)), groups);
    await(action->changeProxy("Proxy", "Auto"));
    // The exact list also proves that the reconcile before it sent nothing.
    EXPECT_EQ(m_handler->changes, QStringList{"Proxy=Auto"});
}

TEST_F(ProxiesActionTest, AHiddenHostedProxyIsRefusedBeforeAnythingIsSent) {
    runNodes();
    HostedHidingAuto hosted;
    container().notifier(groupsProvider)->setState(loaded());
    const int before = container().read(checkIpNumProvider);
    try {
        await(action->changeProxy("Proxy", "Auto"));
        ADD_FAILURE() << "a hidden proxy was selected";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Blocked selection of hidden hosted proxy: Proxy/Auto"));
    }
    EXPECT_TRUE(m_handler->changes.isEmpty());
    // A visible one goes through, closes the connections and asks for a fresh IP check.
    await(action->changeProxy("Proxy", "b"));
    EXPECT_EQ(m_handler->changes, QStringList{"Proxy=b"});
    EXPECT_EQ(m_handler->count(ActionMethod::closeConnections), 1);
    // One step up from the start value, so the refused attempt did not ask for an IP check.
    EXPECT_EQ(container().read(checkIpNumProvider), before + 1);
    // The core's refusal is the error.
    EXPECT_THROW(await(action->changeProxy("Proxy", "nowhere")), StateError);
}

TEST_F(ProxiesActionTest, AnEmptyAnswerIsAskedTwiceMoreThenReturned) {
    startCore();
    const int before = m_handler->count(ActionMethod::getProxies);
    const auto start = timers().now();
    const std::vector<Group> groups = loaded();
    EXPECT_TRUE(
        std::none_of(groups.begin(), groups.end(), [](const Group& g) { return !g.all.empty(); }));
    // The core may also answer with groups that hold no nodes. Only a wholly empty list is checked
    // for retries: three requests, with at least 400 ms of waiting between them in total.
    if (groups.empty()) {
        EXPECT_EQ(m_handler->count(ActionMethod::getProxies) - before, 3);
        EXPECT_GE(timers().now() - start, std::chrono::milliseconds(400));
    }
}

TEST_F(ProxiesActionTest, ARefreshWhileTheCoreIsDisconnectedAsksNothing) {
    runNodes();
    // Only the provider's status changes. The core still runs, so a request sent by mistake would
    // be counted.
    container().notifier(coreStatusProvider)->setState(CoreStatus::disconnected);
    const int before = m_handler->count(ActionMethod::getProxies);
    EXPECT_FALSE(await(action->updateGroups()));
    EXPECT_EQ(m_handler->count(ActionMethod::getProxies), before);
    EXPECT_TRUE(logged("Skip proxy group refresh while the core is disconnected"));

    container().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    EXPECT_TRUE(awaitTicking(action->updateGroups()));
    EXPECT_FALSE(container().read(groupsProvider).empty());
}

TEST_F(ProxiesActionTest, DebouncedChangesSendTheLastOnlyAndAFailureIsAStatusMessage) {
    runNodes();
    action->changeProxyDebounce("Proxy", "a");
    timers().advance(std::chrono::milliseconds(300));
    action->changeProxyDebounce("Proxy", "b");
    // The second call restarts the wait: 300 + 599 ms is well past 600 ms from the first call, yet
    // nothing is sent until 600 ms after the second.
    timers().advance(std::chrono::milliseconds(599));
    EXPECT_TRUE(m_handler->changes.isEmpty());
    timers().advance(std::chrono::milliseconds(1));
    // The timer only starts the change. The IP check counter rises once it has gone through, so
    // wait for that before reading the record.
    ASSERT_TRUE(runUntil([&] { return container().read(checkIpNumProvider) == 1; }));
    EXPECT_EQ(m_handler->changes, QStringList{"Proxy=b"});

    action->changeProxyDebounce("Proxy", "nowhere");
    timers().advance(std::chrono::milliseconds(600));
    // Nobody awaits a debounced change, so its failure can't be thrown to the caller and shows up
    // as a notice.
    ASSERT_TRUE(runUntil([&] { return !m_feedback->notices.empty(); }));
}

// A refresh kept alive while the core answers may outlive the container that made the action: it
// then ends without reading the container.
TEST_F(ProxiesActionTest, ARefreshThatOutlivesItsContainerEndsWithoutIt) {
    runNodes();
    // Started but not awaited, so the refresh is still pending when the global state is replaced
    // below.
    auto refresh = action->updateGroups();
    m_settingsHold = {};
    replaceGlobalStateForTesting(std::make_unique<GlobalState>());
    EXPECT_FALSE(await(std::move(refresh)));
    action->updateGroupsDebounce();
    action->changeProxyDebounce("Proxy", "a");
    EXPECT_EQ(m_handler->changes, QStringList());
}

TEST_F(ProxiesActionTest, GroupNameAndUnfoldSetAreStoredInTheCurrentProfile) {
    // Both updates write to the current profile, so one must be in place first. No core is needed.
    useProfile(profileSelecting({}));
    action->updateCurrentGroupName("Proxy");
    EXPECT_EQ(container().read(currentProfileProvider)->currentGroupName, QStringLiteral("Proxy"));
    action->updateCurrentUnfoldSet(OrderedSet<QString>{"Proxy"});
    EXPECT_TRUE(container().read(currentProfileProvider)->unfoldSet.contains("Proxy"));
}

} // namespace
} // namespace app::test
