#pragma once

// What the action objects share: the lifecycle they start and stop the runtime through, the
// debouncer of their tagged delays, and small readers of process-wide state.

#include "common/async/async_mutex.h"
#include "common/async/debouncer.h"
#include "controller/execution_marks.h"
#include "models/enum/enums.h"
#include "models/profile.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <memory>
#include <optional>

namespace app {

class CoreController;

// The runtime's lifecycle as the actions need it: the setup action gives it; tests give a fake.
// marks are those of the operation the call runs for, so that a call from inside a start or a
// restart runs within it instead of waiting for it.
class RuntimeLifecycle {
public:
    virtual ~RuntimeLifecycle() = default;

    // Brings the runtime to started (true) or stopped (false).
    virtual QCoro::Task<void> updateStatus(bool isStart, bool isInit = false,
                                           ExecutionMarks marks = {}) = 0;
    // The start of the running runtime in milliseconds since the epoch; none while stopped.
    virtual std::optional<int64_t> startedAt() const = 0;
    // True while a start has brought anything up that a stop must take down.
    virtual bool runtimeActive() const = 0;
    // Serialises profile application, live updates and everything else that replaces the core's
    // configuration.
    virtual AsyncMutex& profileApplyMutex() = 0;
    // Counts every start and stop request; the last of them (true start), none before any.
    virtual int64_t runtimeRequestGeneration() const = 0;
    virtual std::optional<bool> lastRuntimeRequest() const = 0;
    virtual int pendingStartRequests() const = 0;

    virtual QCoro::Task<void> applyProfile(bool force, bool rethrowErrors,
                                           ExecutionMarks marks = {}) = 0;
    // Applies the current profile 600 ms after the last request.
    virtual void applyProfileDebounce() = 0;
    virtual void cancelApplyProfileDebounce() = 0;
    // Applies profile (forced, groups required, errors passed on, silent); the caller holds the
    // profile-apply mutex.
    virtual QCoro::Task<void> applyProfileUnlocked(Profile profile, ExecutionMarks marks = {}) = 0;
    // The full setup that the next change of the current id to id triggers is skipped once.
    virtual void skipFullSetupOnce(int64_t profileId) = 0;
    // The routing-mode command of the mode switches (hosted GLOBAL selection and all).
    virtual void changeMode(Mode mode) = 0;
    // Authorises the core for the current TUN wish; false when that was refused.
    virtual QCoro::Task<bool> requestAdmin(ExecutionMarks marks = {}) = 0;
};

// The lifecycle of this container: the setup action's, unless a test gives another.
extern const Provider<std::shared_ptr<RuntimeLifecycle>> runtimeLifecycleProvider;
// The debouncer of the actions' tags, on the container's clock.
extern const Provider<std::shared_ptr<Debouncer>> actionDebouncerProvider;

// Profile downloads through the request helpers (request()): along the running proxy, with the
// user's agent, at most 20 MiB.
ProfileDownloader requestProfileDownloader();

// Hosted mode: the site settings' switch.
bool hostedModeEnabled();
// The text of an error for a log line.
QString errorLogText(const std::exception_ptr& error);

} // namespace app
