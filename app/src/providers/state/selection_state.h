#pragma once

// Which member each proxy group has chosen and what delay a proxy shows: the current profile's
// stored choices, the choice in effect in a group, the leaf proxy behind nested groups, a group
// entry's description, the effective delay-test URL and the delay of a proxy. They work on the
// groups as the core reports them.

#include "models/clash_config.h"
#include "models/proxy_selection.h"
#include "models/state.h"
#include "providers/provider.h"

namespace app {

// The argument of delayProvider.
struct DelayRequest {
    QString proxyName;
    std::optional<QString> testUrl;

    bool operator==(const DelayRequest&) const = default;
    size_t hash() const { return hashCombine(hashValue(proxyName), hashValue(testUrl)); }
    QString debugText() const;
};

// Group name → the member the user chose, of the current profile; empty without one.
extern const Provider<OrderedMap<QString, QString>> selectedMapProvider;
// The stored choice of a group.
extern const ProviderFamily<std::optional<QString>, QString> proxyNameProvider;
// The choice in effect in a group: the core's for automatic groups, the stored one else (the
// core's when none is stored), none for a group the core does not report or a choice the hosted
// rules hide.
extern const ProviderFamily<std::optional<QString>, QString> selectedProxyNameProvider;
// The leaf proxy reached from a name through the chosen members of nested groups.
extern const ProviderFamily<SelectedProxyState, QString> realSelectedProxyStateProvider;
// "Selector(leaf)" ("*" without a leaf) for a group entry; the type text for anything else.
extern const ProviderFamily<QString, Proxy> proxyDescProvider;
// Where each proxy name's delay is measured, worked out once per change of the groups or the
// choices (computeDelayTargetState for every name).
extern const Provider<DelayTargets> delayTargetsProvider;
// The URL to test delays with: the one given, else the setting's, resolved for hosted mode.
extern const ProviderFamily<QString, std::optional<QString>> realTestUrlProvider;
// The delay recorded for the proxy's delay target under its test URL; none while untested.
extern const ProviderFamily<std::optional<int64_t>, DelayRequest> delayProvider;
// What delayProvider gives, read once without an entry per proxy staying behind: for a list that
// reads the delays of thousands of proxies at a time and follows the delays itself.
std::optional<int64_t> readDelay(ProviderContainer& container, const DelayRequest& request);

} // namespace app
