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

class Preferences;

// The desktop pieces the system action drives; start-up sets them. A null member stands for a
// piece that does not exist (no tray icon, no window).
struct SystemActionHooks {
    std::function<void()> destroyTray;
    // Rebuilds the tray menu from the current tray state.
    std::function<void()> updateTray;
    std::function<QCoro::Task<void>()> closeWindow;
    std::function<void()> showWindow;
    std::function<void()> hideWindow;
    // Whether the window is visible; none when that cannot be read.
    std::function<std::optional<bool>()> isWindowVisible;
    // Hides the window instead of exiting.
    std::function<void()> back;
    // Ends the process with code 0; called once, from the UI thread or the watchdog's.
    std::function<void()> exitProcess;
    // Lets the diagnostics log's queued lines land; run by the watchdog, at most flushLimit.
    std::function<void()> flushDiagnostics;
    // The address shown on the dashboard (Utils::getLocalIpAddress by default).
    std::function<QString()> localIpAddress;
};

class SystemAction {
public:
    static constexpr std::chrono::milliseconds kExitWatchdog{3000};
    static constexpr std::chrono::milliseconds kFlushLimit{500};

    explicit SystemAction(ProviderContainer& container);
    ~SystemAction();

    void setHooks(SystemActionHooks hooks);
    void setPreferences(Preferences* preferences) { m_preferences = preferences; }

    // Restores the system proxy, removes the tray icon, closes the window, destroys the core
    // channel and ends the process with code 0. A watchdog thread ends it 3 s after the start
    // whatever those steps do, also while the UI thread is blocked.
    QCoro::Task<void> handleExit();
    // Hides the window (after saving the settings) when minimise-on-exit is on or mayExit is
    // false; exits otherwise.
    QCoro::Task<void> handleClose(bool mayExit = true);
    void updateTray();
    void updateAutoLaunch();
    void updateSystemProxy();
    void updateTun();
    void updateVisible();
    // None for 300 ms, then the current address (also when it did not change).
    QCoro::Task<void> updateLocalIp();

private:
    void armWatchdog();
    void exitOnce();

    ProviderContainer& m_container;
    SystemActionHooks m_hooks;
    Preferences* m_preferences = nullptr;
    struct Watchdog;
    std::shared_ptr<Watchdog> m_watchdog;
};

extern const Provider<std::shared_ptr<SystemAction>> systemActionProvider;

} // namespace app
