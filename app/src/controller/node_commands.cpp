/*
 * Carries out the node pages' commands on the actions and state of the provider container.
 * Selecting and reloading are coroutines that complete after the awaited action, while delays and
 * visibility are written at once. A reload takes the hosted sync when the session is signed in and
 * otherwise updates the current profile.
 */
#include "controller/node_commands.h"

#include "common/base/errors.h"
#include "config/config_manager.h"
#include "controller/profiles_action.h"
#include "controller/proxies_action.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/session/hosted_session_watch.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/node_visibility.h"
#include "providers/app/runtime.h"
#include "providers/state/profile_state.h"

namespace app {

QCoro::Task<void> selectProxyNow(ProviderContainer& container, QString group, QString proxy) {
    const auto proxies = container.read(proxiesActionProvider);
    const auto profiles = container.read(profilesActionProvider);
    auto changing = proxies->changeProxy(group, proxy);
    co_await std::move(changing);
    // Reached only when the awaited change did not throw, which is what ties the stored choice to
    // the core's consent.
    profiles->updateCurrentSelectedMap(group, proxy);
}

QCoro::Task<void> reloadNodesFromServer(ProviderContainer& container) {
    const auto profiles = container.read(profilesActionProvider);
    const auto session = preparedHostedSession();
    if (session && session->isAuthenticated()) {
        const QString brand = configManager().config().brand.displayName;
        // A lambda coroutine reads its captures from the closure object, so sync stays a local
        // until the await below is over.
        auto sync = [profiles, brand](QString url) -> QCoro::Task<Profile> {
            co_return co_await profiles->syncHostedProfileForNodeRefresh(brand, url);
        };
        auto syncing = session->useFreshSubscriptionUrlForNodeSync(sync);
        co_await std::move(syncing);
        co_return;
    }
    const std::optional<Profile> profile = container.read(currentProfileProvider);
    if (profile && !profile->url.isEmpty()) {
        auto updating = profiles->updateProfileForNodeRefresh(*profile);
        co_await std::move(updating);
    }
}

void showDelays(ProviderContainer& container, const DashboardDelayMap& delays) {
    // Built in full and set in one step: a URL or proxy missing from delays also disappears from
    // the shown data.
    DelayMap result;
    for (const auto& [url, proxies] : delays) {
        OrderedMap<QString, std::optional<int64_t>> inner;
        for (const auto& [name, delay] : proxies) {
            inner.insert(name, delay);
        }
        result.insert(url, std::move(inner));
    }
    container.notifier(delayDataSourceProvider)->setState(std::move(result));
}

void applySnapshotVisibility(const DashboardGroupSnapshot& snapshot) {
    // Tests whether values are present, not whether they are true. A snapshot holding only
    // showSsNodes = false passes, turns that one off and keeps the other two as they are now.
    if (hostedConfig().remoteLoaded() ||
        (!snapshot.showSsNodes && !snapshot.showAutoSelect && !snapshot.showFallback)) {
        return;
    }
    const HostedNodeVisibility now = hostedConfig().current().nodeVisibility();
    hostedConfig().apply(
        hostedConfig().current().copyWith(snapshot.showSsNodes.value_or(now.showSsNodes),
                                          snapshot.showAutoSelect.value_or(now.showAutoSelect),
                                          snapshot.showFallback.value_or(now.showFallback)));
}

} // namespace app
