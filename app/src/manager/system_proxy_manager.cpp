#include "manager/system_proxy_manager.h"

#include "core/proxy/proxy.h"
#include "platform/system_proxy.h"
#include "providers/state/proxies_state.h"

namespace app {

SystemProxyManager::SystemProxyManager(ProviderContainer& container, QString guardPath,
                                       ProxyManagerOptions options) {
    ProxyPlugin& plugin = options.proxy ? *options.proxy : proxyPlugin();
    if (!plugin.platform()) {
        plugin.setPlatform(
            std::make_shared<SystemProxyPlatform>(std::make_shared<platform::DesktopSystemProxy>(
                std::move(guardPath), platform::DesktopSystemProxy::detectBackend(),
                &platform::DesktopSystemProxy::backendNamed)));
    }
    m_manager = ProxyManager::create([&container] { return container.read(proxyStateProvider); },
                                     std::move(options));
    std::weak_ptr<ProxyManager> weak = m_manager;
    m_subscription =
        container.listen(proxyStateProvider, [weak](const ProxyState&, const ProxyState& next) {
            if (auto manager = weak.lock()) {
                manager->onState(next);
            }
        });
    m_manager->initState();
}

SystemProxyManager::~SystemProxyManager() {
    m_manager->dispose();
}

} // namespace app
