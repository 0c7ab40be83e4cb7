/*
 * Follows a proxy name through the chosen members of nested groups, and uses the name it ends at
 * to look up delays and order group members. Functions given a group list index it by name first,
 * so each step of a walk is one hash lookup. The walk either starts in delayTarget, which stops at
 * a managed pool group, or goes straight to resolve, which does not make that check. The target
 * found becomes a sort key through the delay map. The installed pool test is the only state shared
 * between calls.
 */
#include "models/proxy_selection.h"

#include "common/base/service_slot.h"
#include "common/data/string_ext.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace app {

namespace {

ServiceSlot<HostedIpPoolGroupTest> ipPoolGroupTestSlot("IP-pool managed group test");

const HostedIpPoolGroupTest& hostedIpPoolGroupTest() {
    return ipPoolGroupTestSlot.get();
}

// The first group of each name.
class GroupIndex {
public:
    // Stores pointers into the given vector, which must outlive the index and stay unchanged
    // meanwhile. The check before inserting keeps the first of two groups with the same name,
    // since insert would replace it.
    explicit GroupIndex(const std::vector<Group>& groups) {
        m_groups.reserve(qsizetype(groups.size()));
        for (const auto& group : groups) {
            if (!m_groups.contains(group.name)) {
                m_groups.insert(group.name, &group);
            }
        }
    }
    const Group* find(const QString& name) const { return m_groups.value(name, nullptr); }

private:
    QHash<QString, const Group*> m_groups;
};

QString firstValid(const std::optional<QString>& preferred, const QString& fallback) {
    return takeFirstValid(preferred, {fallback});
}

// Each turn replaces the state by the chosen member and the test address of the group that chose
// it. If A chooses B and B chooses the plain proxy P, the state goes from A to B with A's address,
// then to P with B's address, where the lookup fails and the walk ends.
SelectedProxyState resolve(SelectedProxyState state, const GroupIndex& index,
                           const OrderedMap<QString, QString>& selectedMap) {
    QSet<QString> passed;
    while (!state.proxyName.isEmpty()) {
        // Set before the lookup, so a plain proxy name comes back with true as well; only an empty
        // name leaves the flag as it was. DelayTargets::target relies on this for names that are
        // no group.
        state.group = true;
        const Group* group = index.find(state.proxyName);
        // Without the set of passed names a cycle would never end. When A chooses B and B chooses
        // A, the walk stops on reaching A again, with B's test address.
        if (!group || passed.contains(group->name)) {
            return state;
        }
        passed.insert(group->name);
        const QString chosen = group->getCurrentSelectedName(selectedMap.value(group->name));
        // A group without a choice is itself the result and keeps the address that came with the
        // state, not its own.
        if (chosen.isEmpty()) {
            return state;
        }
        state = SelectedProxyState{chosen, true, group->testUrl};
    }
    return state;
}

// The managed pool check applies to the starting name only; such a group met further along the
// walk is passed through like the others.
SelectedProxyState delayTarget(const QString& proxyName, const GroupIndex& index,
                               const OrderedMap<QString, QString>& selectedMap) {
    if (const Group* group = index.find(proxyName);
        group && isHostedIpPoolManagedFallbackGroup(*group)) {
        return SelectedProxyState{group->name, true, group->testUrl};
    }
    return resolve(SelectedProxyState{proxyName, false, std::nullopt}, index, selectedMap);
}

DelayState delayStateOf(const DelayMap& delayMap, const GroupIndex& index, const QString& proxyName,
                        const OrderedMap<QString, QString>& selectedMap, const QString& testUrl) {
    const SelectedProxyState target = delayTarget(proxyName, index, selectedMap);
    const QString address = firstValid(target.testUrl, testUrl);
    int64_t delay = 0;
    // Delays are stored per test address and then per proxy name. An unknown address or an
    // unmeasured proxy gives 0, which sorts as untested.
    if (const auto* delays = delayMap.find(address)) {
        delay = delays->value(target.proxyName).value_or(0);
    }
    return DelayState{delay, target.group};
}

// The rank that is compared before the delay itself: 120 gives 0, an untested 0 gives 1, and -1
// gives 2.
int delayClass(int64_t delay) {
    return delay > 0 ? 0 : delay == 0 ? 1 : 2;
}

} // namespace

// Rank decides first, then the smaller number, then the group flag, so delays of 80, 120, 0 and -1
// sort in just that order. Comparing the bare numbers would put failed tests in front.
int DelayState::compareTo(const DelayState& other) const {
    const int a = delayClass(delay);
    const int b = delayClass(other.delay);
    if (a != b) {
        return a < b ? -1 : 1;
    }
    if (delay != other.delay) {
        return delay < other.delay ? -1 : 1;
    }
    if (group != other.group) {
        return group ? -1 : 1;
    }
    return 0;
}

void setHostedIpPoolManagedFallbackGroupTest(HostedIpPoolGroupTest test) {
    ipPoolGroupTestSlot.install(std::move(test));
}

bool isHostedIpPoolManagedFallbackGroup(const Group& group) {
    const auto& test = hostedIpPoolGroupTest();
    // Calling an empty std::function throws, so it is tested first.
    return test && test(group);
}

std::vector<Group> computeSort(const std::vector<Group>& groups, ProxiesSortType sortType,
                               const DelayMap& delayMap,
                               const OrderedMap<QString, QString>& selectedMap,
                               const QString& defaultTestUrl) {
    std::vector<Group> sorted = groups;
    if (sortType == ProxiesSortType::none) {
        return sorted;
    }
    // Built from the untouched input and not from the copy, whose members are moved out and
    // reordered in the loop below.
    const GroupIndex index(groups);
    for (auto& group : sorted) {
        if (isHostedIpPoolManagedFallbackGroup(group)) {
            continue;
        }
        if (sortType == ProxiesSortType::name) {
            // Names compare by UTF-16 code units, so "B" comes before "a"; equal names keep their
            // order.
            std::stable_sort(group.all.begin(), group.all.end(),
                             [](const Proxy& a, const Proxy& b) { return a.name < b.name; });
            continue;
        }
        const QString testUrl = firstValid(group.testUrl, defaultTestUrl);
        // Keys are worked out once per member, since a walk and a delay lookup inside the
        // comparison would be repeated many times.
        std::vector<std::pair<DelayState, Proxy>> keyed;
        keyed.reserve(group.all.size());
        for (auto& member : group.all) {
            // The key is complete before the pair is built, so the name is read while the member
            // still holds it.
            keyed.emplace_back(delayStateOf(delayMap, index, member.name, selectedMap, testUrl),
                               std::move(member));
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return a.first.compareTo(b.first) < 0;
        });
        // There is one key per member, so every slot emptied by the moves above is filled again.
        for (size_t i = 0; i < keyed.size(); ++i) {
            group.all[i] = std::move(keyed[i].second);
        }
    }
    return sorted;
}

// Indexes all groups on each call; computeSort avoids that by sharing one index among all members.
DelayState computeProxyDelayState(const DelayMap& delayMap, const std::vector<Group>& groups,
                                  const QString& proxyName,
                                  const OrderedMap<QString, QString>& selectedMap,
                                  const QString& testUrl) {
    return delayStateOf(delayMap, GroupIndex(groups), proxyName, selectedMap, testUrl);
}

SelectedProxyState computeDelayTargetState(const QString& proxyName,
                                           const std::vector<Group>& groups,
                                           const OrderedMap<QString, QString>& selectedMap) {
    return delayTarget(proxyName, GroupIndex(groups), selectedMap);
}

DelayTargets::DelayTargets(const std::vector<Group>& groups,
                           const OrderedMap<QString, QString>& selectedMap) {
    const GroupIndex index(groups);
    m_groups.reserve(qsizetype(groups.size()));
    for (const Group& group : groups) {
        // Only the first group of a name is resolved, matching the one GroupIndex finds.
        if (!m_groups.contains(group.name)) {
            m_groups.insert(group.name, delayTarget(group.name, index, selectedMap));
        }
    }
}

SelectedProxyState DelayTargets::target(const QString& proxyName) const {
    const auto it = m_groups.constFind(proxyName);
    if (it != m_groups.constEnd()) {
        return *it;
    }
    // What resolving a name that no group has gives.
    return SelectedProxyState{proxyName, !proxyName.isEmpty(), std::nullopt};
}

SelectedProxyState computeRealSelectedProxyState(const QString& proxyName,
                                                 const std::vector<Group>& groups,
                                                 const OrderedMap<QString, QString>& selectedMap) {
    return resolve(SelectedProxyState{proxyName, false, std::nullopt}, GroupIndex(groups),
                   selectedMap);
}

// The walk starts from the caller's state, so its test address survives when the name is no group
// or its group has no choice.
SelectedProxyState getRealSelectedProxyState(const SelectedProxyState& state,
                                             const std::vector<Group>& groups,
                                             const OrderedMap<QString, QString>& selectedMap) {
    return resolve(state, GroupIndex(groups), selectedMap);
}

} // namespace app
