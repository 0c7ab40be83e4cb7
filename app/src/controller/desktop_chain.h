#pragma once

// The platform managers the application root wraps its navigator in, made from the outside in
// (status messages, window, tray, hot keys, system proxy, core) and torn down in reverse: each is
// a member declared after the one around it. The commands they call reach the container's
// actions through RootCommands, and the rest of the running client through RunningClient.

#include "desktop/desktop_commands.h"
#include "desktop/frame_scheduler.h"
#include "manager/user_feedback.h"
#include "providers/container.h"

#include <QString>
#include <functional>
#include <memory>

class QWindow;

namespace app {

namespace platform {
class QtWindowControl;
class TrayIcon;
class GlobalHotKeys;
} // namespace platform

class StatusManager;
class Render;
class Window;
class WindowHeaderState;
class SidebarState;
class WindowShortcuts;
class WindowManager;
class TrayManager;
class HotKeyManager;
class SystemProxyManager;
class CoreManager;
class CoreController;

// What the desktop's commands need from the running client besides the container's actions.
class RunningClient : public FrameScheduler {
public:
    // Ends the client (the root's shutdown).
    virtual void exit() = 0;
    // Brings the launch-at-login entry in step with the setting.
    virtual void applyAutoLaunch(bool enabled) = 0;
    // The platform's light or dark now (true: dark).
    virtual bool platformDark() = 0;
};

// Every command of the desktop bound to the action that carries it out.
class RootCommands final : public DesktopCommands {
public:
    RootCommands(ProviderContainer& container, RunningClient& client);
    ~RootCommands() override;

    void setWindow(Window* window) { m_window = window; }

    void handleClose(bool mayExit = true) override;
    void handleExit() override;
    void updateStart() override;
    void updateMode() override;
    void changeMode(Mode mode) override;
    void updateVisible() override;
    void updateSystemProxy() override;
    void updateTun() override;
    void updateAutoLaunch() override;
    void saveSettingsSoon() override;
    void applyAutoLaunch(bool enabled) override;
    void updateGroupsDebounce() override;
    void tryCheckIp() override;
    void updateBrightness() override;
    void checkPermissions() override;
    QCoro::Task<void> stopListener() override;
    QCoro::Task<void> startListener() override;

private:
    ProviderContainer& m_container;
    RunningClient& m_client;
    Window* m_window = nullptr;
};

// The status-message manager as the client's StatusNotifier.
class StatusManagerNotifier final : public StatusNotifier {
public:
    explicit StatusManagerNotifier(StatusManager& manager)
        : m_manager(manager) {}
    void showNotifier(const QString& text, std::optional<MessageAction> action) override;

private:
    StatusManager& m_manager;
};

class DesktopChain {
public:
    struct Options {
        QString trayToolTip;
        // Where the user's own system proxy waits while ours is set.
        QString systemProxyGuardPath;
        CoreController* core = nullptr;
        // Whether the window is in the foreground (the core manager's notifications).
        std::function<bool()> isForeground;
        bool hosted = false;
    };

    // The parts that need no window: status messages, render switch, sidebar, shortcuts.
    DesktopChain(ProviderContainer& container, RunningClient& client, Options options);
    ~DesktopChain();
    DesktopChain(const DesktopChain&) = delete;
    DesktopChain& operator=(const DesktopChain&) = delete;

    // The rest, around the main window once it exists (hidden): window facade, header, window,
    // tray, hot-key, system-proxy and core managers.
    void attachWindow(QWindow* window);
    // The window at start: shown, and started runs after its first frame; with a silent launch
    // it is never shown (attach keeps it hidden) and started runs on the next turn, since no
    // frame will come.
    void showAtStart(std::function<void()> started);

    StatusManager& status() { return *m_status; }
    std::shared_ptr<StatusNotifier> notifier() { return m_notifier; }
    Render& render() { return *m_render; }
    SidebarState& sidebar() { return *m_sidebar; }
    WindowShortcuts& shortcuts() { return *m_shortcuts; }
    WindowHeaderState* header() { return m_header.get(); }
    Window* window() { return m_window.get(); }
    TrayManager* tray() { return m_tray.get(); }
    RootCommands& commands() { return *m_commands; }

private:
    ProviderContainer& m_container;
    Options m_options;
    QWindow* m_qwindow = nullptr;
    std::unique_ptr<RootCommands> m_commands;
    std::unique_ptr<StatusManager> m_status;
    std::shared_ptr<StatusNotifier> m_notifier;
    std::unique_ptr<Render> m_render;
    std::unique_ptr<SidebarState> m_sidebar;
    std::unique_ptr<WindowShortcuts> m_shortcuts;
    std::unique_ptr<platform::QtWindowControl> m_control;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<WindowHeaderState> m_header;
    std::unique_ptr<WindowManager> m_windowManager;
    std::unique_ptr<platform::TrayIcon> m_trayIcon;
    std::unique_ptr<TrayManager> m_tray;
    std::unique_ptr<platform::GlobalHotKeys> m_hotKeys;
    std::unique_ptr<HotKeyManager> m_hotKeyManager;
    std::unique_ptr<SystemProxyManager> m_systemProxy;
    std::unique_ptr<CoreManager> m_coreManager;
};

} // namespace app
