/*
 * Shuts the client down in a fixed order and carries out tray, window and settings toggles.
 * handleExit arms a watchdog thread, saves settings, stops the proxy, closes the window and
 * destroys the core, then ends the process through exitOnce. If that takes too long, the watchdog
 * ends the process from its own thread. Both sides share one Watchdog object, which exitCompleted
 * uses to cancel and join the threads. Window calls go to a control installed in a slot and are
 * skipped when there is none.
 */
#include "controller/system_action.h"

#include "common/async/future.h"
#include "common/base/service_slot.h"
#include "common/base/utils.h"
#include "common/log/common_print.h"
#include "common/log/log.h"
#include "controller/action_support.h"
#include "controller/settings_owner.h"
#include "core/core_controller.h"
#include "core/proxy/proxy.h"
#include "platform/secret_store.h"
#include "providers/app/clock.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"

#include <QCoreApplication>
#include <QThread>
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
    // Guarded by mutex; wake announces the change.
    bool cancelled = false;
    // Set by the first exitOnce and not reset by exitCompleted, so one SystemAction requests the
    // normal end at most once.
    std::atomic<bool> exiting{false};
    // Each handleExit call adds a thread, so there can be more than one to join.
    std::vector<std::thread> threads;
};

namespace {

ServiceSlot<std::shared_ptr<SystemWindowControl>> windowControlSlot("system window control");

SystemWindowControl* windowControl() {
    return windowControlSlot.get().get();
}

ProcessEnd processEnd() {
    ProcessEnd end;
    end.exitNormally = [] {
        QCoreApplication* application = QCoreApplication::instance();
        // On the application's own thread, exit(0) only asks the event loop to return, so the
        // normal teardown follows. Without an application, or on another thread, the process ends
        // at once.
        if (application && QThread::currentThread() == application->thread()) {
            QCoreApplication::exit(0);
        } else {
            ::_exit(0);
        }
    };
    // _exit runs no destructors or atexit handlers, so a teardown that hangs cannot hold it up.
    end.terminate = [] { ::_exit(0); };
    end.flushDiagnostics = [] { commonPrint().waitForWrites(); };
    return end;
}

} // namespace

void setSystemWindowControl(std::shared_ptr<SystemWindowControl> control) {
    windowControlSlot.install(std::move(control));
}

SystemAction::SystemAction(ProviderContainer& container)
    : m_container(container)
    , m_end(processEnd())
    , m_localIpAddress([] { return Utils::getLocalIpAddress(); })
    , m_watchdog(std::make_shared<Watchdog>()) {}

SystemAction::~SystemAction() {
    // Joins the watchdogs first: destroying a std::thread that is still joinable would terminate
    // the program.
    exitCompleted();
}

void SystemAction::exitCompleted() {
    {
        std::lock_guard lock(m_watchdog->mutex);
        // Changed under the mutex so that a watchdog cannot miss the wake-up between testing the
        // flag and going to sleep.
        m_watchdog->cancelled = true;
    }
    m_watchdog->wake.notify_all();
    // Joined without holding the mutex, because a waking watchdog must take it again before it can
    // return.
    for (std::thread& thread : m_watchdog->threads) {
        thread.join();
    }
    std::lock_guard lock(m_watchdog->mutex);
    m_watchdog->threads.clear();
    // Reset only after every thread has been joined, so that a watchdog armed later waits its full
    // time.
    m_watchdog->cancelled = false;
}

void SystemAction::setProcessEndForTesting(ProcessEnd end) {
    // Empty members fall back to the process's own functions: an end that sets only terminate
    // keeps the real exitNormally and flushDiagnostics.
    const ProcessEnd own = processEnd();
    m_end.exitNormally = end.exitNormally ? std::move(end.exitNormally) : own.exitNormally;
    m_end.terminate = end.terminate ? std::move(end.terminate) : own.terminate;
    m_end.flushDiagnostics =
        end.flushDiagnostics ? std::move(end.flushDiagnostics) : own.flushDiagnostics;
}

void SystemAction::exitOnce() {
    // exchange returns the previous value: the first caller gets false and ends the client, a
    // later one gets true and does nothing.
    if (!m_watchdog->exiting.exchange(true)) {
        m_end.exitNormally();
    }
}

void SystemAction::armWatchdog() {
    // The thread works on copies of the shared state and of the end functions, so it does not use
    // this object.
    std::shared_ptr<Watchdog> watchdog = m_watchdog;
    const ProcessEnd end = m_end;
    // The orderly end may have begun and hang in its teardown: the watchdog still fires then.
    watchdog->threads.emplace_back([watchdog, end] {
        std::unique_lock lock(watchdog->mutex);
        // The predicate covers spurious wake-ups and a cancel that came before the wait began. The
        // result is true when cancelled and false when the time ran out.
        if (watchdog->wake.wait_for(lock, kExitWatchdog, [&] { return watchdog->cancelled; })) {
            return;
        }
        lock.unlock();
        logWarning(QStringLiteral("The exit did not end the client within 3 s; ending it now"));
        // The flush may itself wait on the blocked thread: it gets a bounded time only.
        auto flushing = std::make_shared<std::packaged_task<void()>>(end.flushDiagnostics);
        auto done = flushing->get_future();
        // Detached so that a flush that hangs is not joined; the shared pointer keeps the task
        // alive. A future taken from a packaged_task does not block when destroyed, so only the
        // wait below delays the end.
        std::thread([flushing] { (*flushing)(); }).detach();
        done.wait_for(kFlushLimit);
        end.terminate();
    });
}

QCoro::Task<void> SystemAction::handleExit() {
    // Armed before the first suspension, so that every later step, the settings save included,
    // runs against the time limit.
    armWatchdog();
    // The client no longer waits for the desktop's keyring (a prompt nobody answers): its waiting
    // calls end now, inside the exit, and hand back the workers that the exit's own steps need
    // (two processors give the shared pool only two).
    platform::abandonSecretStoreCalls();
    try {
        if (const auto settings = m_container.read(settingsOwnerProvider)) {
            auto saving = settings->savePending();
            co_await std::move(saving);
        }
        std::function<QCoro::Task<void>()> stopProxy = []() -> QCoro::Task<void> {
            if (proxyPlugin().platform()) {
                auto stopping = proxyPlugin().stopProxy();
                co_await std::move(stopping);
            }
        };
        // The task starts here and is awaited only after the tray icon is gone, so a slow proxy
        // stop does not keep the icon on screen.
        auto stopping = stopProxy();
        if (SystemWindowControl* control = windowControl()) {
            control->destroyTray();
        }
        co_await std::move(stopping);
        // Looked up again because the coroutine may have been suspended since, and the raw pointer
        // from before does not keep the control alive.
        if (SystemWindowControl* control = windowControl()) {
            auto closing = control->closeWindow();
            co_await std::move(closing);
        }
        if (CoreController* core = m_container.read(coreControllerProvider)) {
            auto destroying = core->destroy();
            co_await std::move(destroying);
        }
        logInfo(QStringLiteral("exit"));
    } catch (...) {
        // A step that throws skips the remaining ones but still ends the client; the exception
        // then goes on to the caller.
        exitOnce();
        throw;
    }
    exitOnce();
}

QCoro::Task<void> SystemAction::handleClose(bool mayExit) {
    // Only mayExit true with minimizeOnExit false reaches the exit. Otherwise the settings are
    // saved at once and the window goes to the back, while the client keeps running.
    if (m_container.read(appSettingProvider).minimizeOnExit || !mayExit) {
        auto saving = m_container.read(settingsOwnerProvider)->saveNow();
        co_await std::move(saving);
        if (SystemWindowControl* control = windowControl()) {
            control->back();
        }
        co_return;
    }
    auto exiting = handleExit();
    co_await std::move(exiting);
}

void SystemAction::updateTray() {
    if (SystemWindowControl* control = windowControl()) {
        control->updateTray();
    }
}

void SystemAction::updateAutoLaunch() {
    // The update works on the current value, so each call flips the switch and two calls restore
    // it; updateSystemProxy and updateTun follow the same pattern.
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
    SystemWindowControl* control = windowControl();
    if (!control) {
        return;
    }
    const std::optional<bool> visible = control->isWindowVisible();
    // An unknown visibility counts as visible, so the toggle then hides the window.
    if (visible.value_or(true)) {
        control->hideWindow();
    } else {
        control->showWindow();
    }
}

void SystemAction::setWindowVisible(bool show) {
    if (SystemWindowControl* control = windowControl()) {
        show ? control->showWindow() : control->hideWindow();
    }
}

QCoro::Task<void> SystemAction::updateLocalIp() {
    auto shown = m_container.notifier(localIpProvider);
    // Emptied first, so that the old address is not shown during the 300 ms pause before the new
    // lookup.
    shown->update([](const std::optional<QString>&) { return std::optional<QString>(); });
    TimerSource* timers = m_container.read(clockProvider).timers;
    // The container's clock may carry its own timers; without them the system's are used.
    auto pausing = sleepFor(std::chrono::milliseconds(300), timers ? *timers : systemTimerSource());
    co_await std::move(pausing);
    shown->setState(std::optional<QString>(m_localIpAddress()));
}

} // namespace app
