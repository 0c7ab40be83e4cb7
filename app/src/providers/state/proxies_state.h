#pragma once

// What the proxies screens, the dashboards, the tray and the system-proxy handling show of the
// core's proxy groups: the displayed groups (by outbound mode, hosted helper proxies hidden, the
// IP pool's candidates folded into one entry per node, no current choice), the search filter,
// the list and tab layouts, the column count, the unfolded groups, and the running flags.

#include "hosted/site/hosted_site_config.h"
#include "hosted/subscription/node_visibility.h"
#include "models/state.h"
#include "providers/provider.h"

namespace app {

// Announces each hosted configuration applied at run time (loading until the first); watchers
// use it only to be recomputed and read the configuration in force themselves. Kept alive.
class HostedResolvedConfigChanges final : public Notifier<AsyncValue<HostedResolvedConfig>> {
protected:
    AsyncValue<HostedResolvedConfig> build(Ref& ref) override;
};

extern const NotifierProvider<HostedResolvedConfigChanges> hostedResolvedConfigChangesProvider;

// The core's groups in display form: internal IP-pool groups left out, every group and member
// without its current choice, members reduced to name and type, pool candidates folded, and the
// members the hosted switches hide left out.
std::vector<Group> displayGroups(const std::vector<Group>& groups,
                                 const HostedVisibilitySwitches& switches);
// The groups the outbound mode shows: none for direct; for global those not hidden; for rule
// those explicitly not hidden, without GLOBAL.
std::vector<Group> groupsForMode(std::vector<Group> groups, Mode mode);
// The members whose name contains the search text in any case; groups left empty go.
std::vector<Group> filterGroups(const std::vector<Group>& groups, const QString& query);
// max(2, ⌈width ÷ 250⌉), one less for loose and one more for tight; a negative or NaN width
// counts as 0.
int64_t proxiesColumnsForWidth(double contentWidth, ProxiesLayout layout);

extern const Provider<GroupsState> currentGroupsStateProvider;
extern const ProviderFamily<GroupsState, QString> filterGroupsStateProvider;
extern const Provider<ProxiesListState> proxiesListStateProvider;
extern const Provider<ProxiesTabState> proxiesTabStateProvider;
// (the group names in order, the current group name): the tab bar changes only with them.
extern const Provider<VM2<QStringList, std::optional<QString>>> proxiesTabControllerStateProvider;
extern const Provider<int64_t> proxiesColumnsProvider;
extern const Provider<OrderedSet<QString>> unfoldSetProvider;
extern const Provider<ProxyState> proxyStateProvider;
// The core runs and no connection verification is pending.
extern const Provider<bool> isStartProvider;
// The current Wi-Fi network is one of the excluded ones.
extern const Provider<bool> suspendProvider;

} // namespace app
