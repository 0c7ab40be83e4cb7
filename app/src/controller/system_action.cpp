#include "controller/system_action.h"

#include "common/async/future.h"
#include "common/base/utils.h"
#include "common/log/log.h"
#include "common/storage/preferences.h"
#include "controller/action_support.h"
#include "controller/dav_password.h"
#include "core/core_controller.h"
#include "core/proxy/proxy.h"
#include "providers/app/clock.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace app {

const Provider<std::shared_ptr<SystemAction>>
    systemActionProvider("systemActionProvider",
                         [](Ref& ref) { return std::make_shared<SystemAction>(ref.container()); });

// Runs on a thread of its own, so that a blocked UI thread cannot keep the process alive.
struct SystemAction::Watchdog {
    std::mutex mutex;
    std::condition_variable wake;
    bool cancelled = false;
    std::atomic<bool> exiting{false};
    std::vector<std::thread> threads;
};

namespace {

void defaultExitProcess() {
    ::_exit(0);
}

} // namespace

SystemAction::SystemAction(ProviderContainer& container)
    : m_container(container)
    , m_watchdog(std::make_shared<Watchdog>()) {
    m_hooks.exitProcess = defaultExitProcess;
    m_hooks.localIpAddress = [] { return Utils::getLocalIpAddress(); };
}

SystemAction::~SystemAction() {
    {
        std::lock_guard lock(m_watchdog->mutex);
        m_watchdog->cancelled = true;
    }
    m_watchdog->wake.notify_all();
    for (std::thread& thread : m_watchdog->threads) {
        thread.join();
    }
}

void SystemAction::setHooks(SystemActionHooks hooks) {
    if (!hooks.exitProcess) {
        hooks.exitProcess = defaultExitProcess;
    }
    if (!hooks.localIpAddress) {
        hooks.localIpAddress = [] { return Utils::getLocalIpAddress(); };
    }
    m_hooks = std::move(hooks);
}

void SystemAction::exitOnce() {
    if (!m_watchdog->exiting.exchange(true)) {
        m_hooks.exitProcess();
    }
}

void SystemAction::armWatchdog() {
    std::shared_ptr<Watchdog> watchdog = m_watchdog;
    const std::function<void()> exitProcess = m_hooks.exitProcess;
    const std::function<void()> flush = m_hooks.flushDiagnostics;
    watchdog->threads.emplace_back([watchdog, exitProcess, flush] {
        std::unique_lock lock(watchdog->mutex);
        if (watchdog->wake.wait_for(lock, kExitWatchdog, [&] { return watchdog->cancelled; })) {
            return;
        }
        lock.unlock();
        if (flush) {
            // The flush may itself wait on the blocked thread: it gets a bounded time only.
            auto flushing = std::make_shared<std::packaged_task<void()>>(flush);
            auto done = flushing->get_future();
            std::thread([flushing] { (*flushing)(); }).detach();
            done.wait_for(kFlushLimit);
        }
        if (!watchdog->exiting.exchange(true)) {
            exitProcess();
        }
    });
}

QCoro::Task<void> SystemAction::handleExit() {
    armWatchdog();
    try {
        std::function<QCoro::Task<void>()> stopProxy = []() -> QCoro::Task<void> {
            if (proxyPlugin().platform()) {
                auto stopping = proxyPlugin().stopProxy();
                co_await std::move(stopping);
            }
        };
        auto stopping = stopProxy();
        if (m_hooks.destroyTray) {
            m_hooks.destroyTray();
        }
        co_await std::move(stopping);
        if (m_hooks.closeWindow) {
            auto closing = m_hooks.closeWindow();
            co_await std::move(closing);
        }
        if (CoreController* core = m_container.read(coreControllerProvider)) {
            auto destroying = core->destroy();
            co_await std::move(destroying);
        }
        logInfo(QStringLiteral("exit"));
    } catch (...) {
        exitOnce();
        throw;
    }
    exitOnce();
}

QCoro::Task<void> SystemAction::handleClose(bool mayExit) {
    if (m_container.read(appSettingProvider).minimizeOnExit || !mayExit) {
        Preferences& store = m_preferences ? *m_preferences : preferences();
        auto saving = saveSettingsDocument(store, m_container.read(configProvider));
        co_await std::move(saving);
        if (m_hooks.back) {
            m_hooks.back();
        }
        co_return;
    }
    auto exiting = handleExit();
    co_await std::move(exiting);
}

void SystemAction::updateTray() {
    if (m_hooks.updateTray) {
        m_hooks.updateTray();
    }
}

void SystemAction::updateAutoLaunch() {
    m_container.notifier(appSettingProvider)->update([](AppSettingProps settings) {
        settings.autoLaunch = !settings.autoLaunch;
        return settings;
    });
}

void SystemAction::updateSystemProxy() {
    m_container.notifier(networkSettingProvider)->update([](NetworkProps props) {
        props.systemProxy = !props.systemProxy;
        return props;
    });
}

void SystemAction::updateTun() {
    m_container.notifier(patchClashConfigProvider)->update([](PatchClashConfig config) {
        config.tun.enable = !config.tun.enable;
        return config;
    });
}

void SystemAction::updateVisible() {
    if (!m_hooks.isWindowVisible) {
        return;
    }
    const std::optional<bool> visible = m_hooks.isWindowVisible();
    if (visible.value_or(true)) {
        if (m_hooks.hideWindow) {
            m_hooks.hideWindow();
        }
    } else if (m_hooks.showWindow) {
        m_hooks.showWindow();
    }
}

QCoro::Task<void> SystemAction::updateLocalIp() {
    auto shown = m_container.notifier(localIpProvider);
    shown->update([](const std::optional<QString>&) { return std::optional<QString>(); });
    TimerSource* timers = m_container.read(clockProvider).timers;
    auto pausing = sleepFor(std::chrono::milliseconds(300), timers ? *timers : systemTimerSource());
    co_await std::move(pausing);
    shown->setState(std::optional<QString>(m_hooks.localIpAddress()));
}

} // namespace app
