/*
 * Routes the core's events into provider state, debounced refreshes and user messages, and
 * restarts the core after a crash. The constructor wires both directions: it registers for core
 * events and subscribes to stored settings, whose changes go out through the action hooks or the
 * core's log command. Crash handling is a coroutine that marks the core disconnected, shuts it
 * down and hands an attempt function to the recovery helper. Coroutines can resume after the
 * manager is gone, so they share a flag that the destructor clears. Apart from hostedMode, the
 * hooks are called without a check and must be set.
 */
#include "manager/core_manager.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/common_print.h"
#include "common/log/log.h"
#include "core/core_controller.h"
#include "core/user_error_message.h"
#include "hosted/site/hosted_config_runtime.h"
#include "l10n/app_localizations.h"
#include "providers/app/delay_writer.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

namespace app {

namespace {

// Shared by the refresh after delay results and the one after a provider load; both come in
// bursts, and rebuilding the groups for each event would be wasteful.
constexpr std::chrono::milliseconds kGroupsRefreshDelay{5000};

} // namespace

// The debouncer is built from m_timers, so m_timers must stay declared before it in the class:
// members are initialised in declaration order.
CoreManager::CoreManager(ProviderContainer& container, CoreController& core,
                         CoreManagerActions actions, CoreManagerOptions options)
    : m_container(container)
    , m_core(core)
    , m_actions(std::move(actions))
    , m_timers(options.timers ? *options.timers : systemTimerSource())
    , m_events(options.events ? *options.events : coreEventManager())
    , m_recoveryPause(options.recoveryPause)
    , m_debouncer(m_timers)
    , m_recovery(options.clock ? options.clock : std::function<int64_t()>(nowMicros)) {
    m_events.addListener(this);
    std::weak_ptr<bool> alive = m_alive;
    // A new current profile is set up after the next loop turn, if it is still the current one.
    m_subscriptions.push_back(m_container.listen(
        currentProfileIdProvider,
        [this, alive](const std::optional<int64_t>& previous, const std::optional<int64_t>& next) {
            if (previous == next) {
                return;
            }
            m_timers.start(std::chrono::milliseconds(0), [this, alive, next] {
                // Switching from profile 3 to 5 to 7 within one turn starts two timers; the one
                // for 5 reads 7 and does nothing, so only 7 is set up.
                if (alive.lock() && m_container.read(currentProfileIdProvider) == next) {
                    m_actions.fullSetup();
                }
            });
        }));
    m_subscriptions.push_back(m_container.listen(
        updateParamsProvider, [this](const UpdateParams& previous, const UpdateParams& next) {
            if (!(previous == next)) {
                m_actions.updateConfigDebounce();
            }
        }));
    // The core is told the log setting at once and on every change, also when logs go off. A
    // core that is not connected yet hears it when its channel starts it.
    if (m_container.read(coreStatusProvider) == CoreStatus::connected) {
        m_core.startLog();
    }
    m_subscriptions.push_back(m_container.listen(
        appSettingProvider, [this](const AppSettingProps& previous, const AppSettingProps& next) {
            if (previous.openLogs != next.openLogs) {
                m_core.startLog();
            }
        }));
}

CoreManager::~CoreManager() {
    *m_alive = false;
    // Removed here because the event source holds a plain pointer to this object.
    m_events.removeListener(this);
}

void CoreManager::onLog(const Log& log) {
    m_container.notifier(logsProvider)->add(log);
    commonPrint().persist(QStringLiteral("[CORE] ") + log.payload, log.logLevel);
    // An empty hook falls back to the site configuration, so this is the one hook that may be left
    // out.
    const bool hosted =
        m_actions.hostedMode ? m_actions.hostedMode() : hostedConfig().site().enabled;
    const bool profilesLoading = hosted && m_container.read(loadingProvider(LoadingTag::profiles));
    if (const auto text = coreErrorNotificationText(log, profilesLoading)) {
        m_actions.showNotifier(*text);
    }
}

void CoreManager::onDelay(const Delay& delay) {
    // Gathered with the other results of the moment: a large test run pushes thousands.
    m_container.read(delayWriterProvider)->queue(delay);
    // The hook is copied so that the delayed callback does not reach through the manager.
    auto refresh = m_actions.updateGroupsDebounce;
    m_debouncer.call(
        enumName(FunctionTag::updateDelay), [refresh] { refresh(); }, kGroupsRefreshDelay);
}

void CoreManager::onRequest(const TrackerInfo& info) {
    m_container.notifier(requestsProvider)->addRequest(info);
}

// Static, with everything it needs passed in, because the manager may be destroyed during the
// await. The flag and the name are held by value in the coroutine; the container is touched only
// while the flag is still true.
QCoro::Task<void> CoreManager::loadedProvider(std::shared_ptr<bool> alive,
                                              ProviderContainer* container, CoreController* core,
                                              QString name) {
    try {
        const auto provider = co_await core->getExternalProvider(name);
        if (*alive) {
            container->notifier(providersProvider)->setProvider(provider);
        }
    } catch (const std::exception& e) {
        logWarning(
            QStringLiteral("Unable to read the loaded provider %1: %2").arg(name, errorText(e)));
    }
}

void CoreManager::onLoaded(const QString& providerName) {
    // Nobody waits for this task, so it logs its own failures; the group refresh below is
    // scheduled whether or not the read succeeds.
    loadedProvider(m_alive, &m_container, &m_core, providerName);
    auto refresh = m_actions.updateGroupsDebounce;
    m_debouncer.call(
        enumName(FunctionTag::loadedProvider), [refresh] { refresh(); }, kGroupsRefreshDelay);
}

void CoreManager::onGeoUpdate(const QString& type, bool updating, bool skipped,
                              const std::optional<QString>& error) {
    // Lowercased first, so the letter case the core uses for the type does not matter.
    const GeoResource resource = geoResourceFromJson(type.toLower());
    const QString name = enumName(resource);
    const AppLocalizations texts;
    m_actions.showNotifier(updating  ? texts.geoUpdating(name)
                           : skipped ? texts.geoSkipped(name)
                                     : texts.geoUpdated(name));
    // The start event sets this key and the finishing one clears it, so both must resolve to the
    // same resource.
    m_container.notifier(updatingKeysProvider)->set(geoResourceUpdatingKey(resource), updating);
    if (!updating && error && !error->isEmpty()) {
        m_actions.showNotifier(userFacingErrorMessage(*error));
    }
}

void CoreManager::onCrash(const QString& message) {
    // recover() sets the status to disconnected before it first suspends, so another crash report
    // during the recovery stops here until the core has connected again.
    if (m_container.read(coreStatusProvider) != CoreStatus::connected) {
        return;
    }
    m_lastRecovery.emplace(recover(message));
}

QCoro::Task<void> CoreManager::recover(QString message) {
    std::shared_ptr<bool> alive = m_alive;
    // Both values are taken before the interruption is handled, so they describe the moment of the
    // crash and not the cleanup that follows.
    const bool wasStarted = m_container.read(isStartProvider);
    const int64_t generation = m_actions.runtimeRequestGeneration();
    m_container.notifier(coreStatusProvider)->setState(CoreStatus::disconnected);
    m_actions.handleCoreInterrupted();
    logWarning(QStringLiteral("Core IPC disconnected; starting bounded automatic recovery (%1)")
                   .arg(message));
    try {
        co_await m_core.shutdown(false);
    } catch (const std::exception& e) {
        // A failed shutdown does not end the recovery; the restart is still tried.
        logWarning(QStringLiteral("Core shutdown after a crash failed: ") + errorText(e));
    }
    if (!*alive) {
        co_return;
    }
    // A coroutine lambda's captures live in the lambda object, not in the coroutine's frame, so
    // that object has to outlast each attempt's awaits.
    auto attempt = [this, alive, wasStarted, generation]() -> QCoro::Task<bool> {
        co_await sleepFor(m_recoveryPause, m_timers);
        if (!*alive) {
            co_return false;
        }
        // Decides again on each attempt whether the runtime comes back. With generation 4 at the
        // crash and still 4 now, a runtime that was started is restored. If a stop has raised it
        // to 5, the last request is false and only the core restarts; a later start makes it true
        // again.
        const bool restore = wasStarted && (m_actions.runtimeRequestGeneration() == generation ||
                                            m_actions.lastRuntimeRequest() != false);
        try {
            co_await m_actions.restartCore(restore);
            // A restart that returns without an error is not enough: the status must also read
            // connected.
            co_return *alive&& m_container.read(coreStatusProvider) == CoreStatus::connected;
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("Automatic core recovery failed: ") + errorText(e));
            // Reported as an ordinary failed attempt instead of an exception passed to the
            // recovery helper.
            co_return false;
        }
    };
    bool recovered = false;
    try {
        recovered = co_await m_recovery.run(attempt);
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Automatic core recovery failed: ") + errorText(e));
    }
    if (recovered) {
        logInfo(QStringLiteral("Automatic core recovery completed"));
    } else if (*alive && m_actions.isForeground()) {
        // Shown only in the foreground; in the background the failure stays in the log.
        m_actions.showNotifier(AppLocalizations().hostedCoreRetryHint());
    }
}

} // namespace app
