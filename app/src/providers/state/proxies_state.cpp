/*
 * Turns the core's raw groups into what the proxies screens show, and derives the running flags.
 * The groups pass through fixed stages: displayGroups strips and folds them, groupsForMode picks
 * those of the outbound mode, and filterGroups applies the search text; the list and tab states
 * add layout and profile data to the outcome. The stages are plain functions without state, and
 * the providers around them decide when they run again.
 */
#include "providers/state/proxies_state.h"

#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/ip_pool_names.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/layout.h"
#include "providers/state/profile_state.h"

#include <cmath>

namespace app {

AsyncValue<HostedResolvedConfig> HostedResolvedConfigChanges::build(Ref& ref) {
    // The listener captures this, so the subscription has to end with the notifier. The shared
    // pointer lets the dispose callback keep it alive until then and cancel it.
    auto subscription = std::make_shared<Broadcast<HostedResolvedConfig>::Subscription>(
        hostedConfig().changes().listen([this](const HostedResolvedConfig& resolved) {
            setState(AsyncValue<HostedResolvedConfig>::withData(resolved));
        }));
    ref.onDispose([subscription] { subscription->cancel(); });
    return {};
}

const NotifierProvider<HostedResolvedConfigChanges>
    hostedResolvedConfigChangesProvider("hostedResolvedConfigChangesProvider");

std::vector<Group> displayGroups(const std::vector<Group>& groups,
                                 const HostedVisibilitySwitches& switches) {
    // Taken from the untouched input, before groups are skipped and members reduced below, so that
    // the lookup sees the complete data.
    const QSet<QString> managed = hostedManagedShadowsocksProxyNames(groups);
    std::vector<Group> shown;
    shown.reserve(groups.size());
    for (const Group& group : groups) {
        if (isHostedIpPoolInternalProxyName(group.name)) {
            continue;
        }
        std::vector<Proxy> members;
        members.reserve(group.all.size());
        for (const Proxy& member : group.all) {
            // The empty third field drops the member's current choice. With the group's own choice
            // blanked as well, a new selection in the core yields an equal result and does not
            // rebuild the screens; code that needs the choice has to read the raw groups.
            members.push_back(Proxy{member.name, member.type, QString()});
        }
        Group display;
        display.type = group.type;
        // Pool candidates are folded first, and the hosted switches then judge the folded entries,
        // not the single candidates.
        display.all =
            hostedVisibleUserProxies(collapseHostedIpPoolProxies(members), switches, managed);
        display.now = QString();
        // Kept as it is, because groupsForMode decides on it afterwards.
        display.hidden = group.hidden;
        display.testUrl = group.testUrl;
        display.icon = group.icon;
        display.name = group.name;
        shown.push_back(std::move(display));
    }
    return shown;
}

std::vector<Group> groupsForMode(std::vector<Group> groups, Mode mode) {
    static const QString global = QStringLiteral("GLOBAL");
    switch (mode) {
    case Mode::direct:
        return {};
    case Mode::global:
        // The two modes treat an unset flag differently: here only an explicit true removes a
        // group, so an unset one stays.
        std::erase_if(groups, [](const Group& g) { return g.hidden == true; });
        return groups;
    case Mode::rule:
        // Here everything but an explicit false goes, so a group with the flag unset is left out.
        std::erase_if(groups, [](const Group& g) { return g.hidden != false || g.name == global; });
        return groups;
    }
    return groups;
}

std::vector<Group> filterGroups(const std::vector<Group>& groups, const QString& query) {
    // An empty search returns the groups unchanged, including those without members; only a real
    // search drops empty groups.
    if (query.isEmpty()) {
        return groups;
    }
    const QString lowered = query.toLower();
    std::vector<Group> kept;
    for (const Group& group : groups) {
        // The copy is trimmed and the caller's groups stay whole. The group's own name is not
        // searched: a group whose name matches but whose members do not is dropped.
        Group filtered = group;
        std::erase_if(filtered.all, [&lowered](const Proxy& proxy) {
            return !proxy.name.toLower().contains(lowered);
        });
        if (!filtered.all.empty()) {
            kept.push_back(std::move(filtered));
        }
    }
    return kept;
}

int64_t proxiesColumnsForWidth(double contentWidth, ProxiesLayout layout) {
    // The comparison is false for NaN as well, so the conversion below gets a number.
    const double width = contentWidth > 0 ? contentWidth : 0;
    // A width of 900 gives 3.6, rounded up to 4: loose shows 3 columns, standard 4, tight 5. The
    // minimum of 2 keeps loose at 1 or more, even for width 0.
    const int64_t n = std::max<int64_t>(2, int64_t(std::ceil(width / 250)));
    switch (layout) {
    case ProxiesLayout::loose:
        return n - 1;
    case ProxiesLayout::standard:
        return n;
    case ProxiesLayout::tight:
        return n + 1;
    }
    return n;
}

namespace {

bool coreRuns(Ref& ref) {
    // Only the presence of a run time is selected, so a changing value while the core runs does
    // not rebuild the watchers.
    return ref.select(runTimeProvider,
                      [](const std::optional<int64_t>& runTime) { return runTime.has_value(); });
}

ProxyCardType cardType(Ref& ref) {
    return ref.select(proxiesStyleSettingProvider,
                      [](const ProxiesStyleProps& p) { return p.cardType; });
}

// The displayed groups under the search text of the proxies page.
std::vector<Group> searchedGroups(Ref& ref) {
    // The search text is the key of the filter family, so the list and tab states share one
    // filtered result for the same text.
    const QString& query = ref.watch(queryProvider(QueryTag::proxies));
    return ref.watch(filterGroupsStateProvider(query)).value;
}

} // namespace

const Provider<GroupsState> currentGroupsStateProvider(
    "currentGroupsStateProvider",
    [](Ref& ref) {
        // The value is ignored. The watch is needed because the switches below come from a plain
        // call, which registers no dependency: without it a newly applied hosted configuration
        // would leave the old groups on display.
        ref.watch(hostedResolvedConfigChangesProvider);
        const Mode mode =
            ref.select(patchClashConfigProvider, [](const PatchClashConfig& c) { return c.mode; });
        const HostedVisibilitySwitches switches = currentHostedVisibilitySwitches();
        // The selector compares the display form, so a core refresh that changes only choices
        // stops here. The mode is applied afterwards, on the selected copy.
        auto shown = ref.select(groupsProvider, [switches](const std::vector<Group>& groups) {
            return displayGroups(groups, switches);
        });
        return GroupsState{groupsForMode(std::move(shown), mode)};
    },
    true);

const ProviderFamily<GroupsState, QString> filterGroupsStateProvider(
    "filterGroupsStateProvider",
    [](Ref& ref, const QString& query) {
        const GroupsState& current = ref.watch(currentGroupsStateProvider);
        return GroupsState{filterGroups(current.value, query)};
    },
    true);

const Provider<ProxiesListState> proxiesListStateProvider(
    "proxiesListStateProvider",
    [](Ref& ref) {
        ProxiesListState state;
        state.groups = searchedGroups(ref);
        state.currentUnfoldSet = ref.watch(unfoldSetProvider);
        state.proxyCardType = cardType(ref);
        state.columns = ref.watch(proxiesColumnsProvider);
        return state;
    },
    true);

const Provider<ProxiesTabState> proxiesTabStateProvider(
    "proxiesTabStateProvider",
    [](Ref& ref) {
        ProxiesTabState state;
        state.groups = searchedGroups(ref);
        state.currentGroupName =
            ref.select(currentProfileProvider, [](const std::optional<Profile>& profile) {
                // Without a current profile no group is marked as current.
                return profile ? profile->currentGroupName : std::nullopt;
            });
        state.proxyCardType = cardType(ref);
        state.columns = ref.watch(proxiesColumnsProvider);
        return state;
    },
    true);

const Provider<VM2<QStringList, std::optional<QString>>> proxiesTabControllerStateProvider(
    "proxiesTabControllerStateProvider",
    [](Ref& ref) {
        // The whole tab state is watched but reduced to names and current group, so a change of
        // members, card type or column count does not reach the tab controller.
        return ref.select(proxiesTabStateProvider, [](const ProxiesTabState& state) {
            QStringList names;
            names.reserve(qsizetype(state.groups.size()));
            for (const Group& group : state.groups) {
                names.append(group.name);
            }
            return VM2<QStringList, std::optional<QString>>{names, state.currentGroupName};
        });
    },
    true);

const Provider<int64_t> proxiesColumnsProvider(
    "proxiesColumnsProvider",
    [](Ref& ref) {
        const double width = ref.watch(contentWidthProvider);
        const ProxiesLayout layout = ref.select(
            proxiesStyleSettingProvider, [](const ProxiesStyleProps& p) { return p.layout; });
        return proxiesColumnsForWidth(width, layout);
    },
    true);

const Provider<OrderedSet<QString>> unfoldSetProvider(
    "unfoldSetProvider",
    [](Ref& ref) {
        return ref.select(currentProfileProvider, [](const std::optional<Profile>& profile) {
            return profile ? profile->unfoldSet : OrderedSet<QString>();
        });
    },
    true);

const Provider<ProxyState> proxyStateProvider(
    "proxyStateProvider",
    [](Ref& ref) {
        const bool suspended = ref.watch(suspendProvider);
        const bool running = coreRuns(ref);
        // The two network fields are taken in one selection, so other network settings do not
        // recompute the state.
        const auto network = ref.select(networkSettingProvider, [](const NetworkProps& p) {
            return VM2<bool, QStringList>{p.systemProxy, p.bypassDomain};
        });
        const int64_t port = ref.select(patchClashConfigProvider,
                                        [](const PatchClashConfig& c) { return c.mixedPort; });
        const bool tun = ref.select(patchClashConfigProvider,
                                    [](const PatchClashConfig& c) { return c.tun.enable; });
        // Tun takes precedence over the system proxy: with both switched on, the second field is
        // false. Suspension affects only the first field, so the user's system-proxy choice stays
        // visible while suspended.
        return ProxyState{running && !suspended, network.a && !tun, network.b, port};
    },
    true);

const Provider<bool> isStartProvider(
    "isStartProvider",
    [](Ref& ref) { return coreRuns(ref) && !ref.watch(connectionVerificationPendingProvider); },
    true);

const Provider<bool> suspendProvider(
    "suspendProvider",
    [](Ref& ref) {
        const std::optional<QString>& ssid = ref.watch(currentSSIDProvider);
        // With no known network name nothing is suspended, and the exclusion list is not even
        // watched.
        return ssid.has_value() && ref.watch(excludeSSIDsProvider).contains(*ssid);
    },
    true);

} // namespace app
