/*
 * Assembles the desktop side of the client around one window and gives its parts a common set of
 * commands. RootCommands passes each request on to an action in the provider container, to the
 * running client or to the window. DesktopChain makes the parts that need no window in its
 * constructor and the others in attachWindow, each after the objects it refers to; the destructor
 * takes them down so that users go before what they use. attachWindow must run before showAtStart,
 * which uses the window without a check.
 */
#include "controller/desktop_chain.h"

#include "common/async/future.h"
#include "common/base/constant.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "controller/action_commands.h"
#include "controller/action_support.h"
#include "controller/common_action.h"
#include "controller/core_action.h"
#include "controller/proxies_action.h"
#include "controller/settings_owner.h"
#include "controller/setup_action.h"
#include "controller/store_action.h"
#include "controller/system_action.h"
#include "core/core_controller.h"
#include "desktop/desktop_links.h"
#include "desktop/hot_key_manager.h"
#include "desktop/render.h"
#include "desktop/sidebar_state.h"
#include "desktop/status_manager.h"
#include "desktop/tray.h"
#include "desktop/window.h"
#include "desktop/window_header.h"
#include "desktop/window_manager.h"
#include "manager/core_manager.h"
#include "manager/system_proxy_manager.h"
#include "platform/global_hot_keys.h"
#include "platform/tray_icon.h"
#include "platform/window_control.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"

#include <QQuickWindow>

namespace app {

RootCommands::RootCommands(ProviderContainer& container, RunningClient& client)
    : m_container(container)
    , m_client(client) {}

RootCommands::~RootCommands() = default;

// Settings are saved on both paths, before anything is hidden or ended. The client exits only if
// the caller allows it and minimizeOnExit is off; with mayExit false the setting is not even read.
void RootCommands::handleClose(bool mayExit) {
    // The window goes to the tray; the client keeps running until the user exits.
    saveSettingsSoon();
    if (mayExit && m_container.read(appSettingProvider).minimizeOnExit == false) {
        handleExit();
        return;
    }
    // Null until attachWindow and again during teardown; a close request then only asks for the
    // save.
    if (m_window) {
        m_window->hide();
    }
}

void RootCommands::handleExit() {
    m_client.exit();
}

void RootCommands::updateStart() {
    m_container.read(commonActionProvider)->updateStart();
}

void RootCommands::updateMode() {
    m_container.read(commonActionProvider)->updateMode();
}

void RootCommands::changeMode(Mode mode) {
    m_container.read(runtimeLifecycleProvider)->changeMode(mode);
}

void RootCommands::updateVisible() {
    if (!m_window) {
        return;
    }
    // Works as a toggle: a visible window is hidden, a hidden one shown.
    if (m_window->isVisible()) {
        m_window->hide();
    } else {
        m_window->show();
    }
}

void RootCommands::updateSystemProxy() {
    m_container.read(systemActionProvider)->updateSystemProxy();
}

void RootCommands::updateTun() {
    m_container.read(systemActionProvider)->updateTun();
}

void RootCommands::updateAutoLaunch() {
    m_container.read(systemActionProvider)->updateAutoLaunch();
}

void RootCommands::saveSettingsSoon() {
    m_container.read(settingsOwnerProvider)->saveSoon();
}

void RootCommands::applyAutoLaunch(bool enabled) {
    m_client.applyAutoLaunch(enabled);
}

void RootCommands::updateGroupsDebounce() {
    m_container.read(proxiesActionProvider)->updateGroupsDebounce();
}

void RootCommands::tryCheckIp() {
    // The qualified name is needed because the member of the same name hides the free function.
    // The same holds for updateBrightness and checkPermissions.
    app::tryCheckIp(m_container);
}

void RootCommands::updateBrightness() {
    // The last request before the frame wins: each reads the platform when it runs.
    m_client.afterNextFrame(
        [this] { app::updateBrightness(m_container, m_client.platformDark()); });
}

void RootCommands::checkPermissions() {
    app::checkPermissions(m_container);
}

// While the system sleeps the core stops listening; a failure is logged, the next wake-up tries
// again.
QCoro::Task<void> RootCommands::stopListener() {
    // The failure ends here instead of reaching whoever awaits the task, so a core that cannot be
    // reached does not break the caller's own steps.
    try {
        auto stopping = m_container.read(coreControllerProvider)->stopListener();
        co_await stopping;
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("stopListener failed: ") + errorText(e));
    }
}

// The counterpart of stopListener, with the same rule: a failure is logged and not passed on.
QCoro::Task<void> RootCommands::startListener() {
    try {
        auto starting = m_container.read(coreControllerProvider)->startListener();
        co_await starting;
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("startListener failed: ") + errorText(e));
    }
}

// Refers to the chain's status manager without owning it. Callbacks may share this notifier, but
// must not call it once that manager is gone.
void StatusManagerNotifier::showNotifier(const QString& text, std::optional<MessageAction> action) {
    m_manager.showNotifier(text, std::move(action));
}

// The notifier and the shortcuts are built from the objects behind m_status and m_commands.
// Members are initialised in the order the class declares them, not in the order of this list, so
// those two must be declared first.
DesktopChain::DesktopChain(ProviderContainer& container, RunningClient& client, Options options)
    : m_container(container)
    , m_options(std::move(options))
    , m_commands(std::make_unique<RootCommands>(container, client))
    , m_status(std::make_unique<StatusManager>())
    , m_notifier(std::make_shared<StatusManagerNotifier>(*m_status))
    , m_render(std::make_unique<Render>())
    , m_sidebar(std::make_unique<SidebarState>(container))
    , m_shortcuts(std::make_unique<WindowShortcuts>(*m_commands)) {}

// Also right for a chain that never got a window: the pointers made by attachWindow are then null,
// and resetting them does nothing.
DesktopChain::~DesktopChain() {
    if (m_tray) {
        // Done while the icon, the window and the commands the tray was given still exist.
        m_tray->destroy();
    }
    // Inside out: the core manager first, the window last.
    m_coreManager.reset();
    m_systemProxy.reset();
    // The manager goes before the hot keys it refers to, just as the tray goes before its icon
    // below.
    m_hotKeyManager.reset();
    m_hotKeys.reset();
    m_tray.reset();
    m_trayIcon.reset();
    m_windowManager.reset();
    m_header.reset();
    // The commands hold a plain pointer to the window. Cleared first, it makes a late hide or
    // toggle do nothing instead of reaching a destroyed window.
    m_commands->setWindow(nullptr);
    // The window refers to the control, so it has to go first.
    m_window.reset();
    m_control.reset();
}

// Needs attachWindow first. If the attached window is not a QQuickWindow, the cast passes null.
void DesktopChain::showAtStart(std::function<void()> started) {
    showWindowAtStart(*m_window, m_container.read(appSettingProvider).silentLaunch,
                      qobject_cast<QQuickWindow*>(m_qwindow), std::move(started));
}

// The order follows the references: the control before the window, the window before the header,
// window manager and tray, the icon before the tray, and the hot keys before their manager. A new
// part belongs after all it refers to here, and before them in the destructor.
void DesktopChain::attachWindow(QWindow* qwindow) {
    m_qwindow = qwindow;
    m_control = std::make_unique<platform::QtWindowControl>(qwindow);
    m_window = std::make_unique<Window>(*m_control, *m_render);
    m_render->setWindow(qobject_cast<QQuickWindow*>(qwindow));
    // Lends the window without giving it away; from here on close and toggle requests have
    // something to act on.
    m_commands->setWindow(m_window.get());
    m_header = std::make_unique<WindowHeaderState>(*m_control, *m_commands);
    m_windowManager = std::make_unique<WindowManager>(m_container, *m_window, *m_commands);
    m_trayIcon = platform::createSystemTrayIcon();
    m_tray = std::make_unique<TrayManager>(m_container, *m_trayIcon, *m_window, *m_commands,
                                           m_options.trayToolTip);
    m_hotKeys = platform::createX11HotKeys();
    m_hotKeyManager = std::make_unique<HotKeyManager>(m_container, *m_hotKeys, *m_commands);
    m_systemProxy = std::make_unique<SystemProxyManager>(
        m_container, m_options.systemProxyGuardPath, ProxyManagerOptions{},
        [notifier = m_notifier](const QString& text) {
            notifier->showNotifier(text, std::nullopt);
        });
    // Without core options no core manager is made, and the rest of the desktop side works without
    // one.
    if (m_options.core) {
        CoreManagerActions actions;
        actions.showNotifier = [notifier = m_notifier](const QString& text) {
            notifier->showNotifier(text, std::nullopt);
        };
        // With no check supplied, the client counts as being in the foreground all the time.
        actions.isForeground =
            m_options.isForeground ? m_options.isForeground : [] { return true; };
        // Copied to a local so that the callback holds the plain value and not a pointer to the
        // chain.
        const bool hosted = m_options.hosted;
        actions.hostedMode = [hosted] { return hosted; };
        bindCoreManagerActions(actions, *m_container.read(setupActionProvider));
        // The action is read from the container once, here, and not at each call.
        actions.updateGroupsDebounce = [proxies = m_container.read(proxiesActionProvider)] {
            proxies->updateGroupsDebounce();
        };
        actions.restartCore = [core = m_container.read(coreActionProvider)](bool restore) {
            return core->restartCore(restore);
        };
        // Comes last, as the actions are moved in and must be complete by then.
        m_coreManager =
            std::make_unique<CoreManager>(m_container, *m_options.core, std::move(actions));
    }
}

} // namespace app
