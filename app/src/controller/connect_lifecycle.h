#pragma once

// Starts and stops the client's runtime (the core's local listener, the 1 s poll of run time and
// traffic, and the profile application that puts the current configuration into the core), and
// the verified connect that proves device traffic leaves through the selected proxy.
//
// Every start and stop goes through updateStatus: start and stop operations run one at a time
// under the setup's lifecycle lock, a start joins the start already queued or running, a stop
// cancels that joining. Code that runs on behalf of an operation is handed the operation's
// ExecutionMarks and, when it comes back into updateStatus, runs inside that operation instead
// of waiting for it.

#include "controller/execution_marks.h"
#include "models/runtime.h"

#include <QCoroTask>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace app {

class MixedPortSettings;
class ProfileApplier;
class ProviderContainer;
class SetupCoreOps;
class SetupEnvironment;
struct SetupLocks;
class TunAuthorization;

// What a start asks of the settings before it runs.
class StartPreparation {
public:
    virtual ~StartPreparation() = default;
    // The brand's network defaults for a signed-in hosted session.
    virtual QCoro::Task<void> applyBrandNetworkPolicyBeforeStart() = 0;
    // Normalises the hosted desktop's capture switches to the routing mode.
    virtual void synchronizeHostedDesktopCaptureForMode() = 0;
};

class ConnectLifecycle {
public:
    static constexpr std::chrono::milliseconds kPollInterval{1000};
    static constexpr std::chrono::milliseconds kConfirmLimit{10000};
    static constexpr std::chrono::milliseconds kProbeLimit{15000};
    static constexpr std::chrono::milliseconds kTrafficReadLimit{3000};
    static constexpr int kTrafficReads = 8;
    static constexpr std::chrono::milliseconds kTrafficReadPause{250};

    virtual ~ConnectLifecycle() = default;

    // Starts (start true) or stops the runtime. isInit: the caller knows that the core is
    // connected and initialised. Errors of a stop, and of a start before its profile
    // application, reach the caller; a failed profile application is reported by the start.
    virtual QCoro::Task<void> updateStatus(bool start, bool isInit = false,
                                           ExecutionMarks marks = {}) = 0;
    // The last status step of attaching the core at start-up: applies the current profile
    // without starting the runtime, unless a start has already been asked for.
    virtual QCoro::Task<void> initStatus(ExecutionMarks marks = {}) = 0;
    // The core's channel dropped while connected: the runtime counts as stopped at once.
    virtual void handleCoreInterrupted() = 0;

    // Starts the runtime and proves that device traffic leaves through the selected proxy; on
    // failure stops it again and fails with ConnectionVerificationException. Presses during an
    // attempt share it; nothing happens while the runtime already runs.
    virtual QCoro::Task<void> connectAndVerify() = 0;
    // The proof alone, for a runtime that has just started.
    virtual QCoro::Task<void> verifyConnectionCapture(bool tunRequested) = 0;
    // Asks the screens for a fresh address check when none is known or running.
    virtual void tryCheckIp() = 0;

    virtual bool hasPollTimer() const = 0;
    // Wall-clock milliseconds since the epoch of the first start; none while stopped.
    virtual std::optional<int64_t> startedAt() const = 0;
    virtual bool startInProgress() const = 0;
    virtual int64_t lifecycleOperationCounter() const = 0;
    virtual bool runtimeActive() const = 0;
    virtual bool hasActiveStartRequest() const = 0;
    // A verified connect is in flight.
    virtual bool verifyingConnection() const = 0;
    virtual int64_t pendingStartRequests() const = 0;
    virtual int64_t runtimeRequestGeneration() const = 0;
    virtual std::optional<bool> lastRuntimeRequest() const = 0;
};

// The parts must outlive it.
std::unique_ptr<ConnectLifecycle>
makeConnectLifecycle(ProviderContainer& container, SetupEnvironment& environment, SetupCoreOps& ops,
                     SetupLocks& locks, ProfileApplier& profiles, TunAuthorization& tun,
                     StartPreparation& preparation);

// The mixed port as the settings hold it, for a listener start or a port change.
std::shared_ptr<MixedPortSettings> containerMixedPortSettings(ProviderContainer& container);

} // namespace app
