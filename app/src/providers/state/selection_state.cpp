/*
 * Answers which proxy is selected in a group and which delay to show for a proxy. The stored
 * choices of the current profile are combined with the core's raw groups, and nested groups are
 * followed down to the proxy in use. A delay lookup first resolves a request to a proxy name and a
 * test URL, then reads the result kept under that pair. The watching and the one-time lookup share
 * delayKey and findDelay, so both resolve a request by the same rules.
 */
#include "providers/state/selection_state.h"

#include "common/data/string_ext.h"
#include "hosted/subscription/delay_test_url.h"
#include "hosted/subscription/node_visibility.h"
#include "models/proxy_selection.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

namespace app {

QString DelayRequest::debugText() const {
    return QStringLiteral("(proxyName: ") + proxyName + QStringLiteral(", testUrl: ") +
           testUrl.value_or(QStringLiteral("null")) + QLatin1Char(')');
}

namespace {

// The type arrives as text and is compared with the enum names exactly, including case.
bool isGroupType(const QString& type) {
    for (const GroupType groupType : {GroupType::Selector, GroupType::URLTest, GroupType::Fallback,
                                      GroupType::LoadBalance, GroupType::Relay}) {
        if (type == enumName(groupType)) {
            return true;
        }
    }
    return false;
}

} // namespace

const Provider<OrderedMap<QString, QString>> selectedMapProvider(
    "selectedMapProvider",
    [](Ref& ref) {
        return ref.select(currentProfileProvider, [](const std::optional<Profile>& profile) {
            return profile ? profile->selectedMap : OrderedMap<QString, QString>();
        });
    },
    true);

const ProviderFamily<std::optional<QString>, QString> proxyNameProvider(
    "proxyNameProvider",
    [](Ref& ref, const QString& groupName) {
        return ref.select(selectedMapProvider,
                          [groupName](const OrderedMap<QString, QString>& map) {
                              const QString* stored = map.find(groupName);
                              // A group without a stored choice gives an empty optional, which
                              // differs from a stored empty name.
                              return stored ? std::optional(*stored) : std::nullopt;
                          });
    },
    true);

const ProviderFamily<std::optional<QString>, QString> selectedProxyNameProvider(
    "selectedProxyNameProvider",
    [](Ref& ref, const QString& groupName) -> std::optional<QString> {
        // The hosted switches further down are read by a plain call, so this watch is what
        // recomputes the name when a new hosted configuration is applied.
        ref.watch(hostedResolvedConfigChangesProvider);
        const std::optional<QString> stored = ref.watch(proxyNameProvider(groupName));
        // The raw groups are needed here, since the displayed ones have their current choice
        // blanked.
        const std::vector<Group>& groups = ref.watch(groupsProvider);
        const Group* group = getGroup(groups, groupName);
        if (!group) {
            return std::nullopt;
        }
        // A missing stored choice is passed as an empty name; the group then decides what counts
        // as selected.
        QString name = group->getCurrentSelectedName(stored.value_or(QString()));
        const HostedVisibilitySwitches switches = currentHostedVisibilitySwitches();
        // When the switches hide nothing, the member search and the collection of managed names
        // are skipped.
        if (!shouldHideHostedUserProxies(switches.hostedEnabled, switches.showAutoSelect,
                                         switches.showFallback, switches.showSsNodes)) {
            return name;
        }
        const auto member = std::find_if(group->all.begin(), group->all.end(),
                                         [&name](const Proxy& p) { return p.name == name; });
        // A name is withheld only if it belongs to a member that the switches hide, so the screens
        // do not name a proxy they leave out. A name that is no member of the group passes through
        // unchanged.
        if (member != group->all.end() &&
            isHostedUserProxyHidden(*member, switches,
                                    hostedManagedShadowsocksProxyNames(groups))) {
            return std::nullopt;
        }
        return name;
    },
    true);

const ProviderFamily<SelectedProxyState, QString> realSelectedProxyStateProvider(
    "realSelectedProxyStateProvider",
    [](Ref& ref, const QString& name) {
        const std::vector<Group>& groups = ref.watch(groupsProvider);
        return computeRealSelectedProxyState(name, groups, ref.watch(selectedMapProvider));
    },
    true);

const ProviderFamily<QString, Proxy> proxyDescProvider(
    "proxyDescProvider",
    [](Ref& ref, const Proxy& proxy) {
        const std::vector<Group>& groups = ref.watch(groupsProvider);
        // Both tests are needed: a group type whose group is not in the list has nothing to
        // follow, so it shows its bare type like an ordinary proxy.
        if (!isGroupType(proxy.type) || !getGroup(groups, proxy.name)) {
            return proxy.type;
        }
        const QString leaf = ref.watch(realSelectedProxyStateProvider(proxy.name)).proxyName;
        // A walk that ends on a group (nothing chosen there, or a cycle) reached no proxy.
        const bool reached = !leaf.isEmpty() && !getGroup(groups, leaf);
        // A Selector whose walk ends on proxy A reads Selector(A); one that reaches no proxy reads
        // Selector(*).
        return proxy.type + QLatin1Char('(') + (reached ? leaf : QStringLiteral("*")) +
               QLatin1Char(')');
    },
    true);

const ProviderFamily<QString, std::optional<QString>> realTestUrlProvider(
    "realTestUrlProvider",
    [](Ref& ref, const std::optional<QString>& testUrl) {
        const QString setting =
            ref.select(appSettingProvider, [](const AppSettingProps& p) { return p.testUrl; });
        // The caller's URL is offered first and the app setting second; the hosted flag can then
        // still influence the outcome.
        return resolveClientDelayTestUrl(takeFirstValid(testUrl, {setting}),
                                         currentHostedVisibilitySwitches().hostedEnabled);
    },
    true);

const Provider<DelayTargets> delayTargetsProvider(
    "delayTargetsProvider",
    [](Ref& ref) {
        // Built once for each change of groups or selections and shared by the lookups, so that a
        // long list of cards does not prepare the same data for every request.
        return DelayTargets(ref.watch(groupsProvider), ref.watch(selectedMapProvider));
    },
    true);

namespace {
// The proxy whose delay stands for the requested one, and the URL its result is kept under.
std::pair<QString, QString> delayKey(SelectedProxyState target, const QString& effectiveUrl) {
    // The URL that comes with the target goes ahead of the one worked out for the request, since
    // the result is kept under the URL of the proxy actually tested.
    QString url = resolveClientDelayTestUrl(takeFirstValid(target.testUrl, {effectiveUrl}),
                                            currentHostedVisibilitySwitches().hostedEnabled);
    return {std::move(target.proxyName), std::move(url)};
}

std::optional<int64_t> findDelay(const DelayMap& delays, const QString& url, const QString& name) {
    // The delays are nested, by URL and then by proxy name. A missing URL, a missing proxy and an
    // entry without a value all come out as an empty optional.
    const auto* byProxy = delays.find(url);
    const auto* delay = byProxy ? byProxy->find(name) : nullptr;
    return delay ? *delay : std::nullopt;
}
} // namespace

namespace {
// Where a request's delay is read: the proxy whose result stands for it, the URL, and the part of
// the delays that holds it.
struct DelayKey {
    QString proxyName;
    QString url;
    // Index of the section of the delays that delayPart assigns to this URL and name; it must be
    // worked out from the same two values as the lookup uses.
    size_t part = 0;
    bool operator==(const DelayKey&) const = default;
};

// Worked out apart from the delay itself, so that a new result rebuilds only the lookup of the
// delay, and a refresh of the groups that leaves the target where it was rebuilds only this.
const ProviderFamily<DelayKey, DelayRequest> delayKeyProvider(
    "delayKeyProvider",
    [](Ref& ref, const DelayRequest& request) {
        // Selecting the target by name alone means that other groups changing their choice does
        // not alter this key.
        SelectedProxyState target =
            ref.select(delayTargetsProvider, [name = request.proxyName](const DelayTargets& t) {
                return t.target(name);
            });
        auto [name, url] =
            delayKey(std::move(target), ref.watch(realTestUrlProvider(request.testUrl)));
        // Has to come before the next line, which moves both strings away.
        const size_t part = delayPart(url, name);
        return DelayKey{std::move(name), std::move(url), part};
    },
    true);
} // namespace

const ProviderFamily<std::optional<int64_t>, DelayRequest> delayProvider(
    "delayProvider",
    [](Ref& ref, const DelayRequest& request) {
        // The key narrows the dependency to one part of the delays, and the selector narrows it
        // further to a single entry, so a test run over many proxies does not rebuild every card
        // for each result.
        const DelayKey& key = ref.watch(delayKeyProvider(request));
        // Only a result for this proxy under this URL is looked at.
        return ref.selectPart(delayDataSourceProvider, key.part,
                              [url = key.url, name = key.proxyName](const DelayMap& delays) {
                                  return findDelay(delays, url, name);
                              });
    },
    true);

// The one-time counterpart of delayProvider for callers outside a provider. It resolves the
// request through the same helpers but searches the whole map and registers no dependency, so the
// caller is not told of later results and has to read again.
std::optional<int64_t> readDelay(ProviderContainer& container, const DelayRequest& request) {
    const auto [name, url] =
        delayKey(container.read(delayTargetsProvider).target(request.proxyName),
                 container.read(realTestUrlProvider(request.testUrl)));
    return findDelay(container.read(delayDataSourceProvider), url, name);
}

} // namespace app
