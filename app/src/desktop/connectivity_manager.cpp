#include "desktop/connectivity_manager.h"

#include "providers/app/flags.h"

namespace app {

ConnectivityManager::ConnectivityManager(ProviderContainer& container,
                                         Callback onConnectivityChanged)
    : m_container(container)
    , m_onConnectivityChanged(std::move(onConnectivityChanged)) {}

ConnectivityManager::~ConnectivityManager() {
    if (m_monitor) {
        m_monitor->stop();
    }
}

bool ConnectivityManager::follow(platform::ConnectivityMonitor& monitor) {
    m_monitor = &monitor;
    if (!monitor.start([this](const std::vector<platform::ConnectivityResult>& results) {
            handle(results);
        })) {
        return false;
    }
    // The state at the start counts as the first change: the local address is shown from the
    // start, not only after the network has changed.
    monitor.announce();
    return true;
}

void ConnectivityManager::handle(const std::vector<platform::ConnectivityResult>& results) {
    m_container.notifier(currentSSIDProvider)->setState(std::nullopt);
    if (m_onConnectivityChanged) {
        m_onConnectivityChanged(results);
    }
}

} // namespace app
