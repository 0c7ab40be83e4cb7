#pragma once

// Ordering the members of proxy groups and resolving a selection through nested groups to the
// proxy whose delay counts, with the test address to measure it against.

#include "models/runtime.h"
#include "models/state.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace app {

// The delay sort key of a proxy: measured delays first (fastest first), then untested (0), then
// failed tests (below 0); on a tie a resolved group comes first.
struct DelayState {
    int64_t delay = 0;
    bool group = false;

    int compareTo(const DelayState& other) const;

    bool operator==(const DelayState&) const = default;
};

APP_RECORD(DelayState, APP_FIELD(delay), APP_FIELD(group))

// Recognises a fallback group whose members the hosted IP pool manages: such a group keeps its
// own member order and is measured as a whole. The hosted transport installs the test at start;
// until then no group is one.
using HostedIpPoolGroupTest = std::function<bool(const Group&)>;
void setHostedIpPoolManagedFallbackGroupTest(HostedIpPoolGroupTest test);
bool isHostedIpPoolManagedFallbackGroup(const Group& group);

// Every group with its members ordered by sortType; managed pool groups stay as they are.
std::vector<Group> computeSort(const std::vector<Group>& groups, ProxiesSortType sortType,
                               const DelayMap& delayMap,
                               const OrderedMap<QString, QString>& selectedMap,
                               const QString& defaultTestUrl);

// The sort key of a proxy: the delay stored for the proxy its selection finally reaches, under
// the test address of the last group passed, else under testUrl.
DelayState computeProxyDelayState(const DelayMap& delayMap, const std::vector<Group>& groups,
                                  const QString& proxyName,
                                  const OrderedMap<QString, QString>& selectedMap,
                                  const QString& testUrl);

// Where the delay of a proxy name is measured: a managed pool group as a whole, anything else
// resolved through its selections.
SelectedProxyState computeDelayTargetState(const QString& proxyName,
                                           const std::vector<Group>& groups,
                                           const OrderedMap<QString, QString>& selectedMap);

// computeDelayTargetState of every name at once: worked out per group for one set of groups and
// choices, so that the cards of thousands of proxies do not each index every group again. A name
// that is no group is measured as itself.
class DelayTargets {
public:
    DelayTargets() = default;
    DelayTargets(const std::vector<Group>& groups, const OrderedMap<QString, QString>& selectedMap);

    SelectedProxyState target(const QString& proxyName) const;

    bool operator==(const DelayTargets&) const = default;

private:
    QHash<QString, SelectedProxyState> m_groups;
};

SelectedProxyState computeRealSelectedProxyState(const QString& proxyName,
                                                 const std::vector<Group>& groups,
                                                 const OrderedMap<QString, QString>& selectedMap);

// Follows the chosen member of each group from the state's name until a plain proxy, a group
// without a choice, or a group already passed (a cycle) is reached.
SelectedProxyState getRealSelectedProxyState(const SelectedProxyState& state,
                                             const std::vector<Group>& groups,
                                             const OrderedMap<QString, QString>& selectedMap);

} // namespace app
