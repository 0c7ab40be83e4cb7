#pragma once

// The commands that concern the client as a desktop program: the one way it exits (behind a 3 s
// watchdog on its own thread), closing or hiding the window, the tray menu, the launch-at-login,
// system-proxy and TUN switches, showing or hiding the window, and the local address shown.

#include "providers/provider.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace app {

// The desktop pieces the system action drives: the main window and the tray icon. The
// composition root installs the running client's (a slot checked at the end of start-up); with
// none installed there is neither window nor tray.
class SystemWindowControl {
public:
    virtual ~SystemWindowControl() = default;
    virtual void destroyTray() = 0;
    // Rebuilds the tray menu from the current tray state.
    virtual void updateTray() = 0;
    virtual QCoro::Task<void> closeWindow() = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    // Whether the window is visible; none when that cannot be read.
    virtual std::optional<bool> isWindowVisible() = 0;
    // Hides the window instead of exiting.
    virtual void back() = 0;
};

// Empty uninstalls.
void setSystemWindowControl(std::shared_ptr<SystemWindowControl> control);

// How the process ends. The process's own unless a test names its own: the orderly end leaves
// the event loop on the UI thread (everything is then torn down in order) and ends the process at
// once from any other; the watchdog writes out the diagnostics log (for at most kFlushLimit) and
// ends the process at once.
struct ProcessEnd {
    std::function<void()> exitNormally;
    std::function<void()> terminate;
    std::function<void()> flushDiagnostics;
};

class SystemAction {
public:
    static constexpr std::chrono::milliseconds kExitWatchdog{3000};
    static constexpr std::chrono::milliseconds kFlushLimit{500};

    explicit SystemAction(ProviderContainer& container);
    ~SystemAction();

    // Members left empty stay the process's own.
    void setProcessEndForTesting(ProcessEnd end);
    void setLocalIpAddressForTesting(std::function<QString()> address) {
        m_localIpAddress = std::move(address);
    }

    // Gives up waiting on the secret store, restores the system proxy, removes the tray icon,
    // closes the window, destroys the core channel and ends the process with code 0. A watchdog
    // thread ends it 3 s after the start whatever those steps do, also while the UI thread is
    // blocked and also when the orderly end has begun but its teardown hangs; it first logs why and
    // writes out the diagnostics log.
    QCoro::Task<void> handleExit();
    // The orderly end has torn everything down: the watchdog has nothing left to end.
    void exitCompleted();
    // Hides the window (after saving the settings) when minimise-on-exit is on or mayExit is
    // false; exits otherwise.
    QCoro::Task<void> handleClose(bool mayExit = true);
    void updateTray();
    void updateAutoLaunch();
    void updateSystemProxy();
    void updateTun();
    void updateVisible();
    // Shows or hides the window; without a window nothing happens.
    void setWindowVisible(bool show);
    // None for 300 ms, then the current address (also when it did not change).
    QCoro::Task<void> updateLocalIp();

private:
    void armWatchdog();
    void exitOnce();

    ProviderContainer& m_container;
    ProcessEnd m_end;
    std::function<QString()> m_localIpAddress;
    struct Watchdog;
    std::shared_ptr<Watchdog> m_watchdog;
};

extern const Provider<std::shared_ptr<SystemAction>> systemActionProvider;

} // namespace app
