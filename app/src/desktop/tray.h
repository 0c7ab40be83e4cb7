#pragma once

#include "desktop/desktop_commands.h"
#include "desktop/window.h"
#include "models/state.h"
#include "platform/tray_icon.h"
#include "providers/container.h"

namespace app {

// The status icon: stopped, running, running with TUN.
QString trayIconPath(bool isStart, bool tunEnable);

// The line that points a shell at the mixed port.
QString proxyEnvironmentLine(int64_t port);

// The tray menu of a state, in the language of the latest load; the actions run the commands
// with this state's values.
std::vector<platform::TrayMenuItem> buildTrayMenu(const TrayState& state, DesktopCommands& commands,
                                                  Window& window);

// Keeps the tray icon, tooltip and menu in step with the tray state and answers its clicks.
class TrayManager final : public platform::TrayEvents {
public:
    TrayManager(ProviderContainer& container, platform::TrayIcon& icon, Window& window,
                DesktopCommands& commands, QString toolTip);
    ~TrayManager() override;
    TrayManager(const TrayManager&) = delete;
    TrayManager& operator=(const TrayManager&) = delete;

    // Builds the tray from the current state; a platform failure is a warning.
    void update();
    // Removes the icon (exit).
    void destroy();

    void onTrayIconLeftClick() override;
    void onTrayIconRightClick() override;
    void onTrayMenuItemClicked() override;

private:
    ProviderContainer& m_container;
    platform::TrayIcon& m_icon;
    Window& m_window;
    DesktopCommands& m_commands;
    QString m_toolTip;
    bool m_built = false;
    ProviderSubscription m_subscription;
};

} // namespace app
