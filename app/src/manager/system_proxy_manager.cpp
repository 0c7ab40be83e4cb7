/*
 * Connects the container's derived proxy state to a ProxyManager, after giving the plug-in a
 * desktop platform if it has none. The manager can read the current state on demand, and a
 * subscription pushes each later change to it. The container must outlive the manager, which keeps
 * a reference to it.
 */
#include "manager/system_proxy_manager.h"

#include "core/proxy/proxy.h"
#include "l10n/app_localizations.h"
#include "platform/system_proxy.h"
#include "providers/state/proxies_state.h"

namespace app {

SystemProxyManager::SystemProxyManager(ProviderContainer& container, QString guardPath,
                                       ProxyManagerOptions options,
                                       std::function<void(const QString&)> notify) {
    ProxyPlugin& plugin = options.proxy ? *options.proxy : proxyPlugin();
    // With a platform already in place, guardPath and notify go unused.
    if (!plugin.platform()) {
        auto tell = [notify = std::move(notify)](const platform::SystemProxyRepair& repair) {
            if (!notify) {
                return;
            }
            const AppLocalizations texts;
            notify(repair.kind == platform::SystemProxyRepair::Kind::partlyRestored
                       ? texts.systemProxyPartlyRestored()
                       : texts.systemProxySwitchedOff());
        };
        plugin.setPlatform(std::make_shared<SystemProxyPlatform>(
            std::make_shared<platform::DesktopSystemProxy>(
                std::move(guardPath), platform::DesktopSystemProxy::detectBackend(),
                &platform::DesktopSystemProxy::backendNamed),
            std::move(tell)));
    }
    // options is moved from here, so the plug-in had to be picked from it earlier.
    m_manager = ProxyManager::create([&container] { return container.read(proxyStateProvider); },
                                     std::move(options));
    // A weak pointer, so the subscription does not keep the manager alive.
    std::weak_ptr<ProxyManager> weak = m_manager;
    m_subscription =
        container.listen(proxyStateProvider, [weak](const ProxyState&, const ProxyState& next) {
            if (auto manager = weak.lock()) {
                manager->onState(next);
            }
        });
    // Runs last, so the listener is already in place for a state change during initialisation.
    m_manager->initState();
}

SystemProxyManager::~SystemProxyManager() {
    m_manager->dispose();
}

} // namespace app
