#pragma once

// The system-proxy manager of the application root: the desktop's plug-in installed, and the
// manager following the derived proxy state of the provider container.

#include "core/proxy/proxy_manager.h"
#include "providers/container.h"

#include <QString>
#include <functional>
#include <memory>

namespace app {

class SystemProxyManager {
public:
    // guardPath: where the user's own proxy settings wait while ours are set. The desktop's
    // plug-in is installed unless one is already (a test's fake). notify shows the user a
    // message: that their settings could not all be put back.
    SystemProxyManager(ProviderContainer& container, QString guardPath,
                       ProxyManagerOptions options = {},
                       std::function<void(const QString&)> notify = {});
    // Answers waiting barrier calls false and stops following the state.
    ~SystemProxyManager();
    SystemProxyManager(const SystemProxyManager&) = delete;
    SystemProxyManager& operator=(const SystemProxyManager&) = delete;

    ProxyManager& manager() { return *m_manager; }

private:
    std::shared_ptr<ProxyManager> m_manager;
    ProviderSubscription m_subscription;
};

} // namespace app
