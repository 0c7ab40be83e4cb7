#pragma once

#include "platform/connectivity.h"
#include "providers/container.h"

#include <functional>
#include <vector>

namespace app {

// Hands the system's connectivity changes to the application root: each change first forgets
// the current Wi-Fi network's name (it is read again where needed).
class ConnectivityManager {
public:
    using Callback = std::function<void(const std::vector<platform::ConnectivityResult>&)>;

    ConnectivityManager(ProviderContainer& container, Callback onConnectivityChanged);
    ~ConnectivityManager();

    // Follows the monitor's changes until this manager goes; false when it cannot listen.
    bool follow(platform::ConnectivityMonitor& monitor);
    void handle(const std::vector<platform::ConnectivityResult>& results);

private:
    ProviderContainer& m_container;
    Callback m_onConnectivityChanged;
    platform::ConnectivityMonitor* m_monitor = nullptr;
};

} // namespace app
