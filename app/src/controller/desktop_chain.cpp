#include "controller/desktop_chain.h"

#include "common/async/future.h"
#include "common/base/constant.h"
#include "common/log/log.h"
#include "controller/core_action.h"
#include "controller/proxies_action.h"
#include "controller/setup_action.h"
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

#include <QQuickWindow>

namespace app {

namespace {

void runHandler(const std::function<void()>& handler, const char* name) {
    if (handler) {
        handler();
    } else {
        logDebug(QStringLiteral("The command %1 has no handler in this build").arg(name));
    }
}

} // namespace

RootCommands::RootCommands(ProviderContainer& container, RootCommandHandlers handlers)
    : m_container(container)
    , m_handlers(std::move(handlers)) {}

RootCommands::~RootCommands() = default;

void RootCommands::handleClose(bool mayExit) {
    // The window goes to the tray; the client keeps running until the user exits.
    savePreferencesDebounce();
    if (mayExit && m_container.read(appSettingProvider).minimizeOnExit == false) {
        handleExit();
        return;
    }
    if (m_window) {
        m_window->hide();
    }
}

void RootCommands::handleExit() {
    runHandler(m_handlers.exit, "handleExit");
}

void RootCommands::updateStart() {
    runHandler(m_handlers.updateStart, "updateStart");
}

void RootCommands::updateMode() {
    runHandler(m_handlers.updateMode, "updateMode");
}

void RootCommands::changeMode(Mode mode) {
    if (m_handlers.changeMode) {
        m_handlers.changeMode(mode);
    } else {
        runHandler({}, "changeMode");
    }
}

void RootCommands::updateVisible() {
    if (!m_window) {
        return;
    }
    if (m_window->isVisible()) {
        m_window->hide();
    } else {
        m_window->show();
    }
}

void RootCommands::updateSystemProxy() {
    runHandler(m_handlers.updateSystemProxy, "updateSystemProxy");
}

void RootCommands::updateTun() {
    runHandler(m_handlers.updateTun, "updateTun");
}

void RootCommands::updateAutoLaunch() {
    runHandler(m_handlers.updateAutoLaunch, "updateAutoLaunch");
}

void RootCommands::savePreferencesDebounce() {
    runHandler(m_handlers.savePreferencesDebounce, "savePreferencesDebounce");
}

void RootCommands::applyAutoLaunch(bool enabled) {
    if (m_handlers.applyAutoLaunch) {
        m_handlers.applyAutoLaunch(enabled);
    } else {
        runHandler({}, "applyAutoLaunch");
    }
}

void RootCommands::updateGroupsDebounce() {
    runHandler(m_handlers.updateGroupsDebounce, "updateGroupsDebounce");
}

void RootCommands::tryCheckIp() {
    runHandler(m_handlers.tryCheckIp, "tryCheckIp");
}

void RootCommands::updateBrightness() {
    runHandler(m_handlers.updateBrightness, "updateBrightness");
}

void RootCommands::checkPermissions() {
    runHandler(m_handlers.checkPermissions, "checkPermissions");
}

QCoro::Task<void> RootCommands::stopListener() {
    if (m_handlers.stopListener) {
        auto run = m_handlers.stopListener();
        co_await run;
    } else {
        runHandler({}, "stopListener");
    }
}

QCoro::Task<void> RootCommands::startListener() {
    if (m_handlers.startListener) {
        auto run = m_handlers.startListener();
        co_await run;
    } else {
        runHandler({}, "startListener");
    }
}

void StatusManagerNotifier::showNotifier(const QString& text, std::optional<MessageAction> action) {
    m_manager.showNotifier(text, std::move(action));
}

DesktopChain::DesktopChain(ProviderContainer& container, RootCommandHandlers handlers,
                           Options options)
    : m_container(container)
    , m_options(std::move(options))
    , m_commands(std::make_unique<RootCommands>(container, std::move(handlers)))
    , m_status(std::make_unique<StatusManager>())
    , m_notifier(std::make_shared<StatusManagerNotifier>(*m_status))
    , m_render(std::make_unique<Render>())
    , m_sidebar(std::make_unique<SidebarState>(container))
    , m_shortcuts(std::make_unique<WindowShortcuts>(*m_commands)) {}

DesktopChain::~DesktopChain() {
    if (m_tray) {
        m_tray->destroy();
    }
    // Inside out: the core manager first, the window last.
    m_coreManager.reset();
    m_systemProxy.reset();
    m_hotKeyManager.reset();
    m_hotKeys.reset();
    m_tray.reset();
    m_trayIcon.reset();
    m_windowManager.reset();
    m_header.reset();
    m_commands->setWindow(nullptr);
    m_window.reset();
    m_control.reset();
}

void DesktopChain::attachWindow(QWindow* qwindow) {
    m_control = std::make_unique<platform::QtWindowControl>(qwindow);
    m_window = std::make_unique<Window>(*m_control, *m_render);
    m_render->setWindow(qobject_cast<QQuickWindow*>(qwindow));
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
    if (m_options.core) {
        CoreManagerActions actions;
        actions.showNotifier = [notifier = m_notifier](const QString& text) {
            notifier->showNotifier(text, std::nullopt);
        };
        actions.isForeground =
            m_options.isForeground ? m_options.isForeground : [] { return true; };
        const bool hosted = m_options.hosted;
        actions.hostedMode = [hosted] { return hosted; };
        bindCoreManagerActions(actions, *m_container.read(setupActionProvider));
        actions.updateGroupsDebounce = [proxies = m_container.read(proxiesActionProvider)] {
            proxies->updateGroupsDebounce();
        };
        actions.restartCore = [core = m_container.read(coreActionProvider)](bool restore) {
            return core->restartCore(restore);
        };
        m_coreManager =
            std::make_unique<CoreManager>(m_container, *m_options.core, std::move(actions));
    }
}

} // namespace app
