#pragma once

#include "common/async/debouncer.h"
#include "desktop/desktop_commands.h"
#include "desktop/window.h"
#include "providers/container.h"

namespace app {

// Keeps the settings in step with the window (geometry, launch at login) and turns the window's
// events into the application's commands.
class WindowManager final : public platform::WindowEvents {
public:
    // A move or resize has ended once the window is quiet this long.
    static constexpr std::chrono::milliseconds kGeometryQuiet{250};

    WindowManager(ProviderContainer& container, Window& window, DesktopCommands& commands,
                  TimerSource& timers = systemTimerSource());
    ~WindowManager() override;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // The host (a terminating signal on this system) asks the client to end.
    void onShouldTerminate();

    void onWindowMoved() override;
    void onWindowResized() override;
    void onWindowMinimized() override;
    void onWindowRestored() override;
    void onWindowFocused() override;
    void onWindowCloseRequested() override;

private:
    ProviderContainer& m_container;
    Window& m_window;
    DesktopCommands& m_commands;
    Debouncer m_debouncer;
    ProviderSubscription m_autoLaunch;
};

} // namespace app
