#pragma once

// Turns the core's events into state, notifications and log lines, keeps the core's live
// settings in step with the stored ones, and runs the bounded automatic recovery when the core
// drops while it counted as connected. The application controller's commands are reached
// through hooks it sets, since it sits above this layer.

#include "common/async/debouncer.h"
#include "common/async/timer_source.h"
#include "core/core_events.h"
#include "providers/container.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

class CoreController;

// The controller's side of the core manager.
struct CoreManagerActions {
    std::function<void()> fullSetup;
    std::function<void()> updateConfigDebounce;
    std::function<void()> handleCoreInterrupted;
    // Restarts the core; with restore true the runtime is started again as well.
    std::function<QCoro::Task<void>(bool restore)> restartCore;
    std::function<void()> updateGroupsDebounce;
    // The setup action's request counter and the last request (true start, false stop).
    std::function<int64_t()> runtimeRequestGeneration;
    std::function<std::optional<bool>()> lastRuntimeRequest;
    std::function<void(const QString&)> showNotifier;
    // The application is in the foreground.
    std::function<bool()> isForeground;
    // Hosted mode; the site configuration's switch when none.
    std::function<bool()> hostedMode;
};

struct CoreManagerOptions {
    TimerSource* timers = nullptr;      // the event loop's when none
    CoreEventManager* events = nullptr; // coreEventManager() when none
    std::function<int64_t()> clock;     // the recovery window's clock; nowMicros when none
    std::chrono::milliseconds recoveryPause{300};
};

class CoreManager final : public CoreEventListener {
public:
    CoreManager(ProviderContainer& container, CoreController& core, CoreManagerActions actions,
                CoreManagerOptions options = {});
    ~CoreManager() override;
    CoreManager(const CoreManager&) = delete;
    CoreManager& operator=(const CoreManager&) = delete;

    void onLog(const Log& log) override;
    void onDelay(const Delay& delay) override;
    void onRequest(const TrackerInfo& info) override;
    void onLoaded(const QString& providerName) override;
    void onCrash(const QString& message) override;
    void onGeoUpdate(const QString& type, bool updating, bool skipped,
                     const std::optional<QString>& error) override;

    // The recovery of the last crash, for tests and the end-to-end run; none before a crash.
    std::optional<QCoro::Task<void>>& lastRecovery() { return m_lastRecovery; }

private:
    QCoro::Task<void> recover(QString message);
    static QCoro::Task<void> loadedProvider(std::shared_ptr<bool> alive,
                                            ProviderContainer* container, CoreController* core,
                                            QString name);

    ProviderContainer& m_container;
    CoreController& m_core;
    CoreManagerActions m_actions;
    TimerSource& m_timers;
    CoreEventManager& m_events;
    std::chrono::milliseconds m_recoveryPause;
    Debouncer m_debouncer;
    BoundedCoreRecovery m_recovery;
    std::vector<ProviderSubscription> m_subscriptions;
    std::optional<QCoro::Task<void>> m_lastRecovery;
    // Timers and coroutines that outlive the manager (it is no longer mounted) check this.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app
