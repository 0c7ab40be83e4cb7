/*
 * Checks how the members of proxy groups are sorted and how a group is followed to the proxy that
 * stands for it. The tests go from comparing single delay states, through sorting and nested
 * groups, to chains of choices that run in circles. Groups are built with makeGroup(), delays are
 * passed as a map from test address to proxy name to value, and the user's choices as a separate
 * map from group to member. The test for managed pools is shared state, so a case that installs
 * one also holds a PoolTestGuard.
 */
#include "models/proxy_selection.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace app {
namespace {

Proxy member(const char* name) {
    return Proxy{QString::fromUtf8(name), u"Shadowsocks"_qs, std::nullopt};
}

// The now argument is the current member the group itself carries; it can differ from the user's
// choice, and several cases below rely on that difference.
Group makeGroup(const char* name, GroupType type, std::vector<const char*> members,
                std::optional<QString> now = std::nullopt,
                std::optional<QString> testUrl = std::nullopt) {
    Group g;
    g.name = QString::fromUtf8(name);
    g.type = type;
    for (const char* m : members) {
        g.all.push_back(member(m));
    }
    g.now = std::move(now);
    g.testUrl = std::move(testUrl);
    return g;
}

QStringList names(const Group& g) {
    QStringList out;
    for (const auto& p : g.all) {
        out << p.name;
    }
    return out;
}

const QString kDefault = u"https://default.example/204"_qs;

// Restores the default test once a case has installed its own.
struct PoolTestGuard {
    // As a destructor this also runs when a failed assertion leaves the test early, so the
    // installed test does not reach later cases.
    ~PoolTestGuard() { setHostedIpPoolManagedFallbackGroupTest({}); }
};

TEST(DelayState, Ordering) {
    // Positive delays come first, then 0, then negative ones, whatever the flag says: 500 goes
    // before 0, and 0 before -1. Among positive or negative delays the smaller number leads, and
    // at an equal delay of 10 the state with the true flag does.
    const DelayState measured{10, true};
    EXPECT_EQ(measured.compareTo(DelayState{10, true}), 0);
    EXPECT_LT(measured.compareTo(DelayState{10, false}), 0);
    EXPECT_LT((DelayState{500, false}).compareTo(DelayState{0, true}), 0);
    EXPECT_LT((DelayState{0, false}).compareTo(DelayState{-1, true}), 0);
    EXPECT_LT((DelayState{-2, false}).compareTo(DelayState{-1, false}), 0);
    EXPECT_GT((DelayState{35, false}).compareTo(DelayState{12, false}), 0);
    EXPECT_EQ(debugString(measured), u"DelayState(delay: 10, group: true)");
}

TEST(ComputeSort, NoneNameAndDelayOrders) {
    const std::vector<Group> groups{
        makeGroup("Names", GroupType::Selector, {"b", "B", "a"}),
        makeGroup("Delays", GroupType::Selector, {"p120", "p0", "pfail", "p35", "pnone", "p500"}),
    };
    DelayMap delays;
    // The entries cover the three classes of delay plus a proxy whose delay is null.
    delays.insert(kDefault, {{u"p120"_qs, 120},
                             {u"p0"_qs, 0},
                             {u"pfail"_qs, -1},
                             {u"p35"_qs, 35},
                             {u"pnone"_qs, std::nullopt},
                             {u"p500"_qs, 500}});

    const auto none = computeSort(groups, ProxiesSortType::none, delays, {}, kDefault);
    EXPECT_EQ(none, groups);
    const auto byName = computeSort(groups, ProxiesSortType::name, delays, {}, kDefault);
    // Upper case sorts before lower case, so "B" leads "a".
    EXPECT_EQ(names(byName[0]), (QStringList{"B", "a", "b"}));
    const auto byDelay = computeSort(groups, ProxiesSortType::delay, delays, {}, kDefault);
    const QStringList ordered = names(byDelay[1]);
    EXPECT_EQ(ordered.mid(0, 3), (QStringList{"p35", "p120", "p500"}));
    // A null delay ranks with 0, and the order of the two is left open, so positions 3 and 4 are
    // compared as a set.
    EXPECT_EQ(QSet<QString>(ordered.begin() + 3, ordered.begin() + 5),
              (QSet<QString>{"p0", "pnone"}));
    EXPECT_EQ(ordered.back(), u"pfail");
    EXPECT_EQ(byDelay[1].name, groups[1].name);
    EXPECT_EQ(byDelay[1].type, groups[1].type);
}

TEST(ComputeSort, ManagedPoolGroupsKeepTheirOrder) {
    PoolTestGuard guard;
    // The members are out of name order on purpose; sorting by name would visibly swap them.
    const std::vector<Group> groups{makeGroup("Pool", GroupType::Fallback, {"z", "a"})};
    setHostedIpPoolManagedFallbackGroupTest([](const Group& g) { return g.name == u"Pool"; });
    for (auto type : {ProxiesSortType::none, ProxiesSortType::name, ProxiesSortType::delay}) {
        EXPECT_EQ(computeSort(groups, type, {}, {}, kDefault), groups);
    }
    const auto target = computeDelayTargetState(u"Pool"_qs, groups, {});
    EXPECT_EQ(target, (SelectedProxyState{u"Pool"_qs, true, std::nullopt}));
}

TEST(DelayTarget, NestedGroupsTakeTheDelayOfTheProxyReached) {
    const QString selectorUrl = u"https://selector.example/204"_qs;
    const QString outerUrl = u"https://outer.example/204"_qs;
    // In "Sel" and "Auto" the current member is Q while the choice below is P, so each result
    // tells which of the two was followed.
    const std::vector<Group> groups{
        makeGroup("Outer", GroupType::Selector, {"Sel", "Auto", "Empty", "Bare"}, std::nullopt,
                  outerUrl),
        makeGroup("Sel", GroupType::Selector, {"P", "Q"}, u"Q"_qs, selectorUrl),
        makeGroup("Auto", GroupType::URLTest, {"P", "Q"}, u"Q"_qs),
        makeGroup("Empty", GroupType::Selector, {}),
        makeGroup("Bare", GroupType::Selector, {"P"}, std::nullopt, u"  "_qs),
    };
    const OrderedMap<QString, QString> selected{
        {u"Sel"_qs, u"P"_qs}, {u"Auto"_qs, u"P"_qs}, {u"Bare"_qs, u"P"_qs}};
    DelayMap delays;
    // P has a different delay under each address (40, 55 and 11), so the number found also tells
    // which address was used.
    delays.insert(selectorUrl, {{u"P"_qs, 40}});
    delays.insert(outerUrl, {{u"Q"_qs, 70}, {u"Empty"_qs, 90}, {u"P"_qs, 55}});
    delays.insert(kDefault, {{u"P"_qs, 11}});

    // A selector member: the chosen proxy's delay under the selector's own address.
    EXPECT_EQ(computeProxyDelayState(delays, groups, u"Sel"_qs, selected, outerUrl),
              (DelayState{40, true}));
    // A url-test member: the core's current member, not the user's choice, under the address
    // of the group being sorted (the url-test group has none).
    EXPECT_EQ(computeProxyDelayState(delays, groups, u"Auto"_qs, selected, outerUrl),
              (DelayState{70, true}));
    // A group with neither choice nor current member: its own name.
    EXPECT_EQ(computeProxyDelayState(delays, groups, u"Empty"_qs, selected, outerUrl),
              (DelayState{90, true}));
    // A blank test address of the inner group falls back to the sorted group's, then the default.
    EXPECT_EQ(computeProxyDelayState(delays, groups, u"Bare"_qs, selected, outerUrl),
              (DelayState{55, true}));
    // Without a default address there is nothing left to look under, and the delay becomes 0.
    EXPECT_EQ(computeProxyDelayState(delays, groups, u"Bare"_qs, selected, {}),
              (DelayState{0, true}));
    // Blanks around the default address are trimmed before the lookup; otherwise P would give 0
    // instead of 11.
    EXPECT_EQ(
        computeProxyDelayState(delays, groups, u"P"_qs, selected, u" "_qs + kDefault + u" "_qs),
        (DelayState{11, true}));
    // An unknown name is no error: it yields 0, and the flag is true here as it is for the plain
    // proxy P.
    EXPECT_EQ(computeProxyDelayState(delays, groups, u"Unknown"_qs, selected, u"none"_qs),
              (DelayState{0, true}));

    const auto sorted = computeSort(groups, ProxiesSortType::delay, delays, selected, kDefault);
    // "Outer" has its own test address, which goes before the default passed in. Its members then
    // have the delays Sel 40, Bare 55, Auto 70 and Empty 90.
    EXPECT_EQ(names(sorted[0]), (QStringList{"Sel", "Bare", "Auto", "Empty"}));
}

TEST(DelayTarget, TargetsWorkedOutOnceAgreeWithOneByOne) {
    PoolTestGuard guard;
    setHostedIpPoolManagedFallbackGroupTest([](const Group& g) { return g.name == u"Pool"; });
    // Covers the shapes that resolve differently: a chosen member, a current member, neither of
    // them, a managed pool and two groups that contain each other.
    const std::vector<Group> groups{
        makeGroup("Outer", GroupType::Selector, {"Sel", "Auto", "Empty", "Pool", "Loop"}),
        makeGroup("Sel", GroupType::Selector, {"P", "Q"}, u"Q"_qs, u"https://sel/204"_qs),
        makeGroup("Auto", GroupType::URLTest, {"P", "Q"}, u"Q"_qs),
        makeGroup("Empty", GroupType::Selector, {}),
        makeGroup("Pool", GroupType::Fallback, {"P"}, u"P"_qs, u"https://pool/204"_qs),
        makeGroup("Loop", GroupType::Selector, {"Loop2"}),
        makeGroup("Loop2", GroupType::Selector, {"Loop"}),
        // A second group of a taken name is not the one reached.
        makeGroup("Sel", GroupType::Selector, {"Q"}, u"Q"_qs),
    };
    const OrderedMap<QString, QString> selected{{u"Outer"_qs, u"Sel"_qs},
                                                {u"Sel"_qs, u"P"_qs},
                                                {u"Loop"_qs, u"Loop2"_qs},
                                                {u"Loop2"_qs, u"Loop"_qs}};
    const DelayTargets targets(groups, selected);
    // Plain proxies, an unknown name and the empty name are asked for too, since both ways must
    // also agree on names that are no group.
    for (const char* name :
         {"Outer", "Sel", "Auto", "Empty", "Pool", "Loop", "Loop2", "P", "Q", "Unknown", ""}) {
        const QString proxy = QString::fromUtf8(name);
        EXPECT_EQ(targets.target(proxy), computeDelayTargetState(proxy, groups, selected)) << name;
    }
}

TEST(RealSelection, FollowsChoicesAndStopsOnCycles) {
    // A has a test address and B has none, so a result reached through both shows whether A's
    // address was wrongly kept.
    const std::vector<Group> groups{
        makeGroup("A", GroupType::Selector, {"B"}, std::nullopt, u"https://a/204"_qs),
        makeGroup("B", GroupType::Selector, {"A", "P"}),
        makeGroup("C", GroupType::Selector, {"P"}, std::nullopt, u"https://c/204"_qs),
    };
    // A state without a proxy name comes back whole, including its test address.
    const SelectedProxyState empty{QString(), false, u"kept"_qs};
    EXPECT_EQ(getRealSelectedProxyState(empty, groups, {}), empty);
    EXPECT_EQ(computeRealSelectedProxyState(u"P"_qs, groups, {}),
              (SelectedProxyState{u"P"_qs, true, std::nullopt}));
    // The test address of the last group passed wins, even when that one has none.
    EXPECT_EQ(
        computeRealSelectedProxyState(u"A"_qs, groups, {{u"A"_qs, u"B"_qs}, {u"B"_qs, u"P"_qs}}),
        (SelectedProxyState{u"P"_qs, true, std::nullopt}));
    EXPECT_EQ(computeRealSelectedProxyState(u"C"_qs, groups, {{u"C"_qs, u"P"_qs}}),
              (SelectedProxyState{u"P"_qs, true, u"https://c/204"_qs}));
    // A chooses B, B chooses A: the resolution ends at the first group reached twice.
    EXPECT_EQ(
        computeRealSelectedProxyState(u"A"_qs, groups, {{u"A"_qs, u"B"_qs}, {u"B"_qs, u"A"_qs}}),
        (SelectedProxyState{u"A"_qs, true, std::nullopt}));
    // A group that chooses itself.
    const std::vector<Group> self{makeGroup("S", GroupType::Selector, {"S"})};
    // The shortest cycle: the walk must end although each step leads back to the same group.
    EXPECT_EQ(computeRealSelectedProxyState(u"S"_qs, self, {{u"S"_qs, u"S"_qs}}),
              (SelectedProxyState{u"S"_qs, true, std::nullopt}));
}

} // namespace
} // namespace app
