#pragma once

// The command object of the core process itself: connecting (starting) it, initialising it,
// restarting it once at a time, and letting operations that need a working core wait until it is
// ready, restarting it once when it is not.

#include "common/async/completer.h"
#include "controller/execution_marks.h"
#include "models/enum/enums.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <chrono>
#include <memory>
#include <optional>

namespace app {

class CoreController;
class RuntimeLifecycle;
class TimerSource;

class CoreAction {
public:
    static constexpr std::chrono::milliseconds kConnectLimit{15000};
    static constexpr std::chrono::milliseconds kConnectAtLeast{300};
    static constexpr std::chrono::milliseconds kReadyLimit{15000};
    static constexpr std::chrono::milliseconds kReadyPoll{50};

    explicit CoreAction(ProviderContainer& container);
    ~CoreAction();

    // Starts the core and connects its channel; never fails, never takes less than 300 ms, gives
    // up after 15 s with the status disconnected and one notification.
    QCoro::Task<bool> connectCore();
    // Initialises a connected core, or refreshes the groups of one already initialised.
    QCoro::Task<void> initCore();
    // True only when the core had to be restarted and is now connected and initialised.
    QCoro::Task<bool> tryStartCore(ExecutionMarks marks = {});
    // Restarts the core, once at a time: callers during a restart share it, and one that asks
    // to restore the start makes it start the runtime again afterwards.
    QCoro::Task<void> restartCore(bool restoreStart = false, ExecutionMarks marks = {});
    // Whether the core can serve an operation that needs an applied profile (restarting it
    // once when not); answers true before the client has attached. Never fails.
    QCoro::Task<bool> ensureReadyForOperation();
    // The same without the profile requirement.
    QCoro::Task<bool> ensureTransportReadyForOperation();

private:
    QCoro::Task<void> restartCoreUnlocked(ExecutionMarks marks);
    QCoro::Task<void> runRestart(ExecutionMarks marks, Completer<> done, uint64_t serial);
    QCoro::Task<bool> ensureReady(bool requireProfile);
    QCoro::Task<void> runReadiness(bool requireProfile, Completer<bool> done);
    QCoro::Task<bool> waitUntilReady(bool requireProfile);
    CoreController& core() const;
    RuntimeLifecycle& lifecycle() const;
    TimerSource& timers() const;
    void setStatus(CoreStatus status);

    ProviderContainer& m_container;
    std::optional<Completer<bool>> m_readiness;
    std::optional<Completer<>> m_restart;
    uint64_t m_restartSerial = 0;
    bool m_restoreStart = false;
    int64_t m_requestSnapshot = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

extern const Provider<std::shared_ptr<CoreAction>> coreActionProvider;

class SetupCoreOps;
// What the container's setup action asks of the other actions: the core action's restarts, the
// proxies action's groups and reconciliation, the common action's run time and traffic, and
// the network check. Each is looked up when called, so no action is made before it is needed.
std::shared_ptr<SetupCoreOps> containerSetupCoreOps(ProviderContainer& container);

} // namespace app
