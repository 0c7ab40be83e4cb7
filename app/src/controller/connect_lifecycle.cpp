/*
 * Starts, stops and verifies the local proxy runtime. Requests from outside are queued on one
 * lifecycle lock, so starts and stops run one after another, while requests made inside a running
 * operation execute directly. A start applies the profile and brings the listener up through a
 * hook of that apply; a once-a-second poll then refreshes run time and traffic until the runtime
 * is reset. A verified connect builds on this: it starts the runtime, checks that device traffic
 * really passes through the selected proxy, and rolls the start back if it does not. Several start
 * failures end without an exception, so callers must look at the published run time to learn
 * whether the runtime is up.
 */
#include "controller/connect_lifecycle.h"

#include "common/async/completer.h"
#include "common/async/future.h"
#include "common/async/timer_source.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "controller/action_support.h"
#include "controller/global_state.h"
#include "controller/profile_applier.h"
#include "controller/setup_environment.h"
#include "controller/setup_text.h"
#include "controller/tun_authorization.h"
#include "core/core_controller.h"
#include "core/listener_start.h"
#include "core/proxy/proxy_transition_barrier.h"
#include "hosted/transport/connection_verification.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "providers/app/flags.h"
#include "providers/app/network_detection.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"
#include "providers/state/selection_state.h"

#include <QElapsedTimer>

namespace app {

namespace {

// Gives the listener start access to the port settings without exposing the container. Each read
// goes to the providers, so a port stored during recovery is seen by the next read.
class ContainerMixedPortSettings final : public MixedPortSettings {
public:
    explicit ContainerMixedPortSettings(ProviderContainer& container)
        : m_container(container) {}

    UpdateParams updateParams() const override { return m_container.read(updateParamsProvider); }
    int64_t mixedPort() const override {
        return m_container.read(patchClashConfigProvider).mixedPort;
    }
    // Changes the port alone and keeps the rest of the configuration as it is at the moment of the
    // update.
    void storeMixedPort(int64_t port) override {
        m_container.notifier(patchClashConfigProvider)->update([port](PatchClashConfig config) {
            config.mixedPort = port;
            return config;
        });
    }

private:
    ProviderContainer& m_container;
};

} // namespace

// The returned object refers to the container and must not be used after it is gone.
std::shared_ptr<MixedPortSettings> containerMixedPortSettings(ProviderContainer& container) {
    return std::make_shared<ContainerMixedPortSettings>(container);
}

namespace {

// Keeps the runtime's state in plain members beside the published providers. Members suffixed
// "Unlocked" do not take the lifecycle lock themselves: the start and stop ones expect to run
// inside an operation that holds it.
class RuntimeConnection final : public ConnectLifecycle {
public:
    RuntimeConnection(ProviderContainer& container, SetupEnvironment& environment,
                      SetupCoreOps& ops, SetupLocks& locks, ProfileApplier& profiles,
                      TunAuthorization& tun, StartPreparation& preparation)
        : m_container(container)
        , m_environment(environment)
        , m_ops(ops)
        , m_locks(locks)
        , m_profiles(profiles)
        , m_tun(tun)
        , m_preparation(preparation) {}
    ~RuntimeConnection() override {
        *m_alive = false;
        // A pending tick would otherwise stay scheduled in the environment's timer source, which
        // this object does not own.
        if (m_pollTimer) {
            m_environment.timers().cancel(*m_pollTimer);
        }
    }

    QCoro::Task<void> updateStatus(bool start, bool isInit = false,
                                   ExecutionMarks marks = {}) override;
    QCoro::Task<void> initStatus(ExecutionMarks marks) override;
    // Does not ask the core to stop its listener; it only drops the local running state.
    void handleCoreInterrupted() override { resetRuntime(); }
    QCoro::Task<void> connectAndVerify() override;
    QCoro::Task<void> verifyConnectionCapture(bool tunRequested) override;
    void tryCheckIp() override;

    bool hasPollTimer() const override { return m_pollTimer.has_value(); }
    std::optional<int64_t> startedAt() const override { return m_startedAt; }
    bool startInProgress() const override { return m_startInProgress; }
    int64_t lifecycleOperationCounter() const override { return m_lifecycleOperationCounter; }
    bool runtimeActive() const override { return m_runtimeActive; }
    bool hasActiveStartRequest() const override { return m_activeStartRequest.has_value(); }
    bool verifyingConnection() const override { return m_verifiedConnectTask.has_value(); }
    int64_t pendingStartRequests() const override { return m_pendingStartRequests; }
    int64_t runtimeRequestGeneration() const override { return m_runtimeRequestGeneration; }
    std::optional<bool> lastRuntimeRequest() const override { return m_lastRuntimeRequest; }

private:
    QCoro::Task<void> connectAndVerifyUnlocked();
    QCoro::Task<void> runVerifiedConnect(Completer<> done, uint64_t serial);
    QCoro::Task<void> confirmSelectedProxy(QString groupName, GroupType type, QString proxyName);
    QCoro::Task<Result<IpInfo>> checkIpForConnection(bool bypassAppProxy,
                                                     std::optional<int> proxyPort);
    // The core's total counters within 3 s; none on any error.
    QCoro::Task<std::optional<Traffic>> readTotalTraffic();
    QCoro::Task<bool> trafficProbeAdvanced(std::optional<Traffic> baseline);
    bool hasActiveCapture() const;
    ConnectionFailureReason startupFailureReason(bool tunRequested) const;
    // Why TUN does not carry the traffic: its helper could not be installed, or otherwise.
    ConnectionFailureReason tunFailureReason() const;

    void recordRuntimeRequest(bool start);
    // Queues one start or stop operation on the lifecycle lock and settles done with its outcome.
    QCoro::Task<void> queueOperation(std::shared_ptr<bool> alive, bool start, bool isInit,
                                     ExecutionMarks marks, Completer<> done, uint64_t serial);
    QCoro::Task<void> updateStatusUnlocked(bool start, bool isInit, ExecutionMarks marks,
                                           std::optional<int64_t> operationId = std::nullopt);
    QCoro::Task<void> startUnlocked(int64_t id, bool isInit, ExecutionMarks marks);
    QCoro::Task<void> stopUnlocked(int64_t id, ExecutionMarks marks);
    QCoro::Task<bool> handleStart(ExecutionMarks marks);
    QCoro::Task<void> handleStopUnlocked(int64_t id);
    void handleRecoverableListenerFailure();
    // Clears the running state: flag, start time, poll timer and run time.
    void resetRuntime();
    // One poll (run time unless a start is applying, traffic) and the next tick in 1 s.
    void pollTick();
    CoreController& core() const { return m_environment.core(); }
    int64_t now() const { return m_environment.nowMs(); }

    ProviderContainer& m_container;
    SetupEnvironment& m_environment;
    SetupCoreOps& m_ops;
    SetupLocks& m_locks;
    ProfileApplier& m_profiles;
    TunAuthorization& m_tun;
    StartPreparation& m_preparation;

    // Holds a value only while a tick is scheduled.
    std::optional<TimerSource::TimerId> m_pollTimer;
    // In the milliseconds of the environment's clock. Kept when a start runs on an already started
    // runtime, so the run time continues.
    std::optional<int64_t> m_startedAt;
    // True while a start applies the profile; the poll then leaves the run time unpublished.
    bool m_startInProgress = false;
    int64_t m_lifecycleOperationCounter = 0;
    // Becomes true once the listener is up, before the profile apply has finished, and so earlier
    // than the published run time.
    bool m_runtimeActive = false;
    // The start that later start requests join. A stop empties it, even though that start may
    // still be queued or running.
    std::optional<Completer<>> m_activeStartRequest;
    // Serial of the start held in the slot above, so that an older start which ends late does not
    // clear a newer one.
    uint64_t m_activeStartSerial = 0;
    uint64_t m_startRequestSerial = 0;
    // The verified connect in flight.
    std::optional<Completer<>> m_verifiedConnectTask;
    uint64_t m_verifiedConnectSerial = 0;
    // Counts starts that were queued and have not ended; starts merged into another are not
    // counted.
    int64_t m_pendingStartRequests = 0;
    // Grows with each start or stop asked for from outside an operation, merged starts included,
    // so a changed value shows that a newer request came in.
    int64_t m_runtimeRequestGeneration = 0;
    std::optional<bool> m_lastRuntimeRequest;
    // Timers and coroutines that outlive the lifecycle check this.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

void RuntimeConnection::recordRuntimeRequest(bool start) {
    m_runtimeRequestGeneration += 1;
    m_lastRuntimeRequest = start;
}

// Completes when the requested operation has run, or, for a merged start, when the one it joined
// has. Requests from inside an operation are neither recorded nor queued.
QCoro::Task<void> RuntimeConnection::updateStatus(bool start, bool isInit, ExecutionMarks marks) {
    // Inside an operation (the hidden-node check of a start asks for a stop): waiting for the
    // lock that operation holds would never end.
    if (marks.inLifecycle()) {
        co_await updateStatusUnlocked(start, isInit, marks);
        co_return;
    }
    recordRuntimeRequest(start);
    if (!start) {
        // Closes the current start to joiners. In the sequence start, stop, start, the second
        // start must queue behind the stop; merged into the first, it would finish before the stop
        // and leave the runtime off.
        m_activeStartRequest.reset();
        Completer<> done;
        runUnawaited(queueOperation(m_alive, false, isInit, marks, done, 0));
        co_await done;
        co_return;
    }
    // A joining request takes over the outcome of the first one, and its own isInit and marks have
    // no effect.
    if (m_activeStartRequest) {
        logInfo(QStringLiteral("[NETWORK] lifecycle start merged into active request isInit=") +
                setupBoolText(isInit));
        // Copied because the member can be emptied while this caller still waits.
        const Completer<> joined = *m_activeStartRequest;
        co_await joined;
        co_return;
    }
    m_pendingStartRequests += 1;
    Completer<> done;
    // The slot is filled before the operation is launched, so that the operation's end finds it
    // and can clear it by serial.
    m_activeStartRequest = done;
    const uint64_t serial = ++m_startRequestSerial;
    m_activeStartSerial = serial;
    runUnawaited(queueOperation(m_alive, true, isInit, marks, done, serial));
    co_await done;
}

// The alive flag is passed by value and kept in the coroutine, so it can still be read after the
// lifecycle object has been destroyed.
QCoro::Task<void> RuntimeConnection::queueOperation(std::shared_ptr<bool> alive, bool start,
                                                    bool isInit, ExecutionMarks marks,
                                                    Completer<> done, uint64_t serial) {
    std::exception_ptr failure;
    try {
        // The queue position is taken here, synchronously with the request.
        auto operation = [this, alive, start, isInit, marks]() -> QCoro::Task<void> {
            // The lock may be granted long after the request; an operation whose owner has gone by
            // then does nothing.
            if (!*alive) {
                co_return;
            }
            // Ids follow the order in which operations run, not in which they were asked for.
            const int64_t id = ++m_lifecycleOperationCounter;
            co_await updateStatusUnlocked(start, isInit, marks.withLifecycle(id), id);
        };
        auto queued = m_locks.runtimeLifecycle.synchronized(operation);
        co_await queued;
    } catch (...) {
        failure = std::current_exception();
    }
    // Members are touched only while the owner lives. With serial 1 ending after a stop and a
    // second start, the slot holds serial 2 and stays untouched.
    if (start && *alive) {
        m_pendingStartRequests -= 1;
        if (m_activeStartRequest && m_activeStartSerial == serial) {
            m_activeStartRequest.reset();
        }
    }
    // Settled last, so a resumed waiter finds the counter and the slot already updated. It is also
    // settled when the owner is gone, or the waiter would hang.
    if (failure) {
        done.completeError(failure);
    } else {
        done.complete();
    }
}

QCoro::Task<void> RuntimeConnection::updateStatusUnlocked(bool start, bool isInit,
                                                          ExecutionMarks marks,
                                                          std::optional<int64_t> operationId) {
    // A nested request reuses the id of the operation around it, so its log lines carry the same
    // number; a new id is drawn only when neither source has one.
    const int64_t id = operationId           ? *operationId
                       : marks.inLifecycle() ? *marks.lifecycleOperationId
                                             : ++m_lifecycleOperationCounter;
    if (!marks.inLifecycle()) {
        marks = marks.withLifecycle(id);
    }
    logInfo(QStringLiteral("[NETWORK] lifecycle %1 begin id=%2 isInit=%3 currentlyRunning=%4")
                .arg(start ? QStringLiteral("start") : QStringLiteral("stop"))
                .arg(id)
                .arg(setupBoolText(isInit))
                .arg(setupBoolText(m_startedAt.has_value())));
    if (start) {
        co_await startUnlocked(id, isInit, marks);
    } else {
        co_await stopUnlocked(id, marks);
    }
}

// Returning normally does not mean started: a refused session, an unconnected core, unfinished
// initialisation and a failed apply all end without an exception.
QCoro::Task<void> RuntimeConnection::startUnlocked(int64_t id, bool isInit, ExecutionMarks marks) {
    if (m_environment.hostedMode()) {
        const std::shared_ptr<HostedSessionAccess> session = m_environment.hostedSession();
        if (!session) {
            throw StateError(QStringLiteral("Hosted session has not been initialized."));
        }
        // Before its initialisation ends the session cannot judge the lease yet.
        if (session->initialized() &&
            (!session->enforceOfflineLease() || !session->canUseService())) {
            if (m_container.read(isStartProvider)) {
                co_await handleStopUnlocked(id);
            }
            m_container.notifier(currentPageLabelProvider)->setState(PageLabel::account);
            co_return;
        }
    }
    co_await m_preparation.applyBrandNetworkPolicyBeforeStart();
    // An initial start trusts its caller that the core is up. Other starts try to start the core
    // and go on only if it is connected afterwards.
    bool ready = isInit;
    if (!isInit) {
        co_await m_ops.tryStartCore(marks);
        ready = m_container.read(coreStatusProvider) == CoreStatus::connected;
    }
    if (!ready || !m_container.read(initProvider)) {
        co_return;
    }
    // From here initStatus finds nothing pending and skips its own apply.
    globalState().setInitialStartPending(false);
    m_startInProgress = true;
    // Shared with the hook, which sets it once the listener is up. It separates an apply that
    // failed before the listener came up from one that failed after and needs cleaning up.
    auto started = std::make_shared<bool>(false);
    std::exception_ptr failure;
    try {
        ApplyProfileOptions options;
        // Without rethrowing, an apply error would not reach the catch below and the start would
        // be taken as successful.
        options.force = true;
        options.rethrowErrors = true;
        options.preloadInvoke = [this, started, marks]() -> QCoro::Task<void> {
            *started = co_await handleStart(marks);
        };
        co_await m_profiles.applyProfile(std::move(options), marks);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared on both paths before the outcome is judged, or the poll would go on withholding the
    // run time.
    m_startInProgress = false;
    if (!failure) {
        // The apply succeeded but the listener did not come up, even after port recovery.
        if (!*started) {
            handleRecoverableListenerFailure();
        } else if (m_runtimeActive) {
            // Publishes zero at once instead of waiting for the next tick;
            // connectAndVerifyUnlocked reads this value as the sign of a successful start.
            m_container.notifier(runTimeProvider)->setState(int64_t(0));
        }
        // Otherwise a stop inside the start (an unsafe selection) already ended the runtime:
        // showing it as started would be wrong.
        co_return;
    }
    // The listener is already up although its profile was not applied, so it has to be taken down
    // again. An error while doing so is logged and does not replace the original failure.
    if (*started) {
        logWarning(
            QStringLiteral("[NETWORK] lifecycle start cleanup requested id=%1 reason=apply_failed")
                .arg(id));
        try {
            co_await core().stopListener();
        } catch (...) {
            logError(QStringLiteral("[NETWORK] lifecycle start cleanup failed id=%1 error=%2")
                         .arg(id)
                         .arg(errorLogLines(std::current_exception())));
        }
        // The listener is down: the start time and the poll go with it, or the next tick would
        // show the runtime running again.
        resetRuntime();
    }
    // The failure ends here as a log line and a hint to the user; it is not rethrown to whoever
    // asked for the start.
    m_container.notifier(runTimeProvider)->setState(std::nullopt);
    logWarning(QStringLiteral("Unable to start the local proxy: ") + setupErrorMessage(failure));
    globalState().showNotifier(AppLocalizations().hostedCoreRetryHint());
}

// If the stop throws, the lines after it do not run and the traffic figures stay. When the runtime
// was already stopped they do run and clear leftover figures.
QCoro::Task<void> RuntimeConnection::stopUnlocked(int64_t id, ExecutionMarks) {
    co_await handleStopUnlocked(id);
    core().resetTraffic();
    m_container.notifier(trafficsProvider)->clear();
    m_container.notifier(totalTrafficProvider)->setState(Traffic{});
    m_container.notifier(runTimeProvider)->setState(std::nullopt);
    m_container.notifier(checkIpNumProvider)->add();
}

// Runs inside the profile apply. Returns false when the listener could not be brought up, leaving
// the running state unset.
QCoro::Task<bool> RuntimeConnection::handleStart(ExecutionMarks marks) {
    // While suspended no listener is started, yet the runtime still counts as active and polling
    // begins.
    if (!m_container.read(suspendProvider)) {
        const int64_t id = marks.lifecycleOperationId.value_or(0);
        const bool listening = co_await startListenerWithPortRecovery(
            core(), containerMixedPortSettings(m_container), id);
        if (!listening) {
            co_return false;
        }
    }
    if (!m_startedAt) {
        m_startedAt = now();
    }
    m_runtimeActive = true;
    // The first poll happens at once. The start is still applying, so it fetches traffic but does
    // not publish a run time.
    pollTick();
    co_return true;
}

// Each poll schedules the next one, so the chain continues until resetRuntime or the destructor
// cancels the timer.
void RuntimeConnection::pollTick() {
    if (!m_startInProgress) {
        m_ops.updateRunTime();
    }
    // Not awaited, so a slow core does not delay the next tick.
    runUnawaited(m_ops.updateTraffic());
    // A start on a running runtime gets here with a tick still scheduled; without the cancel two
    // chains would poll side by side.
    if (m_pollTimer) {
        m_environment.timers().cancel(*m_pollTimer);
    }
    std::weak_ptr<bool> alive = m_alive;
    m_pollTimer = m_environment.timers().start(kPollInterval, [this, alive] {
        if (alive.lock() && *alive.lock()) {
            // This timer has fired, so its id is dropped before the next poll could try to cancel
            // it.
            m_pollTimer.reset();
            pollTick();
        }
    });
}

QCoro::Task<void> RuntimeConnection::handleStopUnlocked(int64_t id) {
    // Both must be empty to skip, so a stop that failed earlier, and left the runtime marked
    // active, is carried out when asked for again.
    if (!m_runtimeActive && !m_startedAt) {
        logInfo(QStringLiteral("[NETWORK] lifecycle stop skipped id=%1 reason=already_stopped")
                    .arg(id));
        m_ops.cancelPendingNetworkCheck();
        co_return;
    }
    QElapsedTimer clock;
    clock.start();
    logInfo(QStringLiteral("[NETWORK] lifecycle stop begin id=%1").arg(id));
    m_ops.cancelPendingNetworkCheck();
    ProxyTransitionBarrier& barrier = m_environment.barrier();
    // The system proxy must be off before the listener goes, or applications would keep sending
    // traffic to a local port nobody serves. This throw happens before the state is touched, so
    // the runtime and its poll go on.
    if (!co_await barrier.waitForInactive()) {
        logWarning(
            QStringLiteral("[NETWORK] lifecycle stop blocked id=%1 reason=system_proxy_cleanup")
                .arg(id));
        throw StateError(currentAppLocalizations().errorSystemProxyStillOn());
    }
    logInfo(QStringLiteral("[NETWORK] stopListener requested id=%1").arg(id));
    std::exception_ptr failure;
    // The core can report failure by returning false or by throwing. False is turned into an
    // exception so that both take the same path.
    try {
        const bool result = co_await core().stopListener();
        const QString line =
            QStringLiteral("[NETWORK] stopListener completed result=%1 elapsed_ms=%2 id=%3")
                .arg(setupBoolText(result))
                .arg(clock.elapsed())
                .arg(id);
        if (result) {
            logInfo(line);
        } else {
            logWarning(line);
            throw StateError(currentAppLocalizations().errorLocalProxyStillRunning());
        }
        // Done only after the core has confirmed the stop; until then the start time and the poll
        // remain.
        resetRuntime();
        logInfo(QStringLiteral("[NETWORK] lifecycle stop end id=%1 result=true elapsed_ms=%2")
                    .arg(id)
                    .arg(clock.elapsed()));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Still running: the user can try to disconnect again.
        m_runtimeActive = true;
        logError(QStringLiteral("[NETWORK] stopListener failed id=%1 elapsed_ms=%2 error=%3")
                     .arg(id)
                     .arg(clock.elapsed())
                     .arg(errorLogLines(failure)));
        std::rethrow_exception(failure);
    }
}

// Purely local: it does not contact the core. Calling it repeatedly is harmless, as the timer is
// cancelled only if one is held.
void RuntimeConnection::resetRuntime() {
    m_runtimeActive = false;
    m_startedAt.reset();
    if (m_pollTimer) {
        m_environment.timers().cancel(*m_pollTimer);
        m_pollTimer.reset();
    }
    m_container.notifier(runTimeProvider)->setState(std::nullopt);
}

// The start that leads here still completes without an error; the empty run time tells its caller
// that it failed.
void RuntimeConnection::handleRecoverableListenerFailure() {
    resetRuntime();
    logWarning(QStringLiteral("Unable to start the local proxy listener after port recovery"));
    globalState().showNotifier(AppLocalizations().hostedCoreRetryHint());
}

// Applies the profile without a hook that starts the listener, and does not ask for errors to be
// rethrown. It is skipped once a start has cleared the pending flag.
QCoro::Task<void> RuntimeConnection::initStatus(ExecutionMarks marks) {
    if (!globalState().initialStartPending()) {
        logInfo(QStringLiteral("init status cancel"));
        co_return;
    }
    logInfo(QStringLiteral("init status"));
    m_preparation.synchronizeHostedDesktopCaptureForMode();
    ApplyProfileOptions options;
    options.force = true;
    co_await m_profiles.applyProfile(std::move(options), marks);
}

// Calls made while an attempt runs share that attempt and its outcome, failure included. Do not
// await this inside a lifecycle operation: its start would wait for the lock that operation holds.
QCoro::Task<void> RuntimeConnection::connectAndVerify() {
    if (m_verifiedConnectTask) {
        const Completer<> running = *m_verifiedConnectTask;
        co_await running;
        co_return;
    }
    Completer<> done;
    // Stored before the attempt is launched, so a call arriving during it joins instead of
    // starting a second one.
    m_verifiedConnectTask = done;
    runUnawaited(runVerifiedConnect(done, ++m_verifiedConnectSerial));
    co_await done;
}

QCoro::Task<void> RuntimeConnection::runVerifiedConnect(Completer<> done, uint64_t serial) {
    std::weak_ptr<bool> alive = m_alive;
    std::exception_ptr failure;
    try {
        auto attempt = connectAndVerifyUnlocked();
        co_await std::move(attempt);
    } catch (...) {
        failure = std::current_exception();
    }
    // The slot is released before the result is delivered, so a caller that retries on failure
    // begins a new attempt instead of joining the finished one.
    if (const auto live = alive.lock();
        live && *live && m_verifiedConnectTask && m_verifiedConnectSerial == serial) {
        m_verifiedConnectTask.reset();
    }
    if (failure) {
        done.completeError(failure);
    } else {
        done.complete();
    }
}

QCoro::Task<void> RuntimeConnection::connectAndVerifyUnlocked() {
    // A runtime that is already started is accepted as it is, without verification.
    if (m_container.read(isStartProvider)) {
        co_return;
    }
    m_preparation.synchronizeHostedDesktopCaptureForMode();
    // Read once before the start, so the verification and the failure reason refer to what was
    // asked for even if the setting changes meanwhile.
    const bool tunRequested = m_container.read(patchClashConfigProvider).tun.enable;
    auto pending = m_container.notifier(connectionVerificationPendingProvider);
    pending->setState(true);
    std::exception_ptr failure;
    try {
        auto starting = updateStatus(true, false);
        co_await std::move(starting);
        // An empty run time is how a start that ended without an exception shows that it did not
        // come up.
        if (!m_container.read(runTimeProvider)) {
            throw ConnectionVerificationException(startupFailureReason(tunRequested));
        }
        // Drops a network check still waiting to run before the verification sends its own probe.
        m_ops.cancelPendingNetworkCheck();
        auto verifying = verifyConnectionCapture(tunRequested);
        co_await std::move(verifying);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        m_container.notifier(connectionVerificationPendingProvider)->setState(false);
        m_container.notifier(checkIpNumProvider)->add();
        co_return;
    }
    // Rollback is needed only if something was left running. The isInit value passed here affects
    // nothing but the log, as a stop does not use it.
    if (hasActiveCapture()) {
        try {
            auto stopping = updateStatus(false, true);
            co_await std::move(stopping);
        } catch (...) {
            logError(QStringLiteral("[NETWORK] verified connection rollback failed: ") +
                     errorLogLines(std::current_exception()));
        }
    }
    // Rethrown to tell the types apart: a verification failure passes unchanged with its reason,
    // and any other error is wrapped with a startup reason and its text kept as detail.
    try {
        std::rethrow_exception(failure);
    } catch (const ConnectionVerificationException&) {
    } catch (...) {
        failure = std::make_exception_ptr(ConnectionVerificationException(
            startupFailureReason(tunRequested), errorLogText(failure)));
    }
    // The pending flag stays set through the rollback, so the state does not look settled while
    // the stop is still running.
    m_container.notifier(connectionVerificationPendingProvider)->setState(false);
    std::rethrow_exception(failure);
}

// Either sign is enough. The runtime becomes active before the run time is published, so the run
// time alone would miss a start that is still applying.
bool RuntimeConnection::hasActiveCapture() const {
    return m_container.read(runTimeProvider).has_value() || m_runtimeActive;
}

ConnectionFailureReason RuntimeConnection::tunFailureReason() const {
    return m_tun.authorizationFailed() ? ConnectionFailureReason::tunHelperNeedsAdmin
                                       : ConnectionFailureReason::tunUnavailable;
}

// The first match wins: with a connected core and both TUN and system proxy requested, the reason
// is the TUN one.
ConnectionFailureReason RuntimeConnection::startupFailureReason(bool tunRequested) const {
    if (!m_container.read(initProvider) ||
        m_container.read(coreStatusProvider) != CoreStatus::connected) {
        return ConnectionFailureReason::coreUnavailable;
    }
    if (tunRequested) {
        return tunFailureReason();
    }
    if (m_container.read(networkSettingProvider).systemProxy) {
        return ConnectionFailureReason::systemProxyUnavailable;
    }
    return ConnectionFailureReason::listenerUnavailable;
}

// Returns normally only if a node is selected, a capture is active and the probe succeeded;
// otherwise throws with the reason. It does not undo the start, which is left to the caller.
QCoro::Task<void> RuntimeConnection::verifyConnectionCapture(bool tunRequested) {
    // A copy held for the whole coroutine, because the group pointer below points into it and must
    // not follow later provider changes.
    const std::vector<Group> groups = m_container.read(groupsProvider);
    const std::optional<Profile> profile = m_container.read(currentProfileProvider);
    const QString currentName =
        profile && profile->currentGroupName ? *profile->currentGroupName : QString();
    const Group* group = getGroup(groups, currentName);
    // The profile may name no group, or one that is not in the list; the first group then stands
    // in.
    if (!group && !groups.empty()) {
        group = &groups.front();
    }
    if (!group || group->all.empty()) {
        throw ConnectionVerificationException(ConnectionFailureReason::noNode);
    }
    const QString selected =
        m_container.read(selectedProxyNameProvider(group->name)).value_or(QString()).trimmed();
    // A stored selection can outlive its node. With "B" selected and only "A" and "C" in the
    // group, the connect fails here as having no node instead of going on to a probe.
    const bool member = std::any_of(group->all.begin(), group->all.end(),
                                    [&](const Proxy& proxy) { return proxy.name == selected; });
    if (selected.isEmpty() || !member) {
        throw ConnectionVerificationException(ConnectionFailureReason::noNode);
    }
    auto confirming = confirmSelectedProxy(group->name, group->type, selected);
    co_await std::move(confirming);
    logInfo(QStringLiteral("[NETWORK] skipping delay prerequisite; verifying device capture "
                           "through the selected proxy"));

    const bool realTun = m_container.read(realTunEnableProvider);
    // The setting only says that TUN was wanted. The provider read above tells whether it is in
    // effect, and a mismatch ends the verification.
    if (tunRequested && !realTun) {
        throw ConnectionVerificationException(tunFailureReason());
    }
    // TUN takes precedence: with both on, the probe runs as a TUN probe, without a proxy port and
    // without waiting for the system proxy.
    const bool systemProxyCapture =
        m_container.read(networkSettingProvider).systemProxy && !realTun;
    if (!realTun && !systemProxyCapture) {
        throw ConnectionVerificationException(ConnectionFailureReason::trafficUnavailable);
    }
    if (systemProxyCapture) {
        ProxyTransitionBarrier& barrier = m_environment.barrier();
        // Turning the system proxy on may still be under way, so the probe waits until the barrier
        // reports it active.
        if (!co_await barrier.waitForActive()) {
            throw ConnectionVerificationException(ConnectionFailureReason::systemProxyUnavailable);
        }
    }
    // Read before the probe, so that the probe's own bytes make the counter rise above it.
    auto reading = readTotalTraffic();
    const std::optional<Traffic> baseline = co_await std::move(reading);

    // The port is read after the start, because the listener start can store a different one
    // through ContainerMixedPortSettings.
    const std::optional<int> proxyPort =
        systemProxyCapture
            ? std::optional<int>(int(m_container.read(patchClashConfigProvider).mixedPort))
            : std::nullopt;
    Result<IpInfo> result;
    try {
        // A timeout is turned into an exception, so it reaches the catch below and is reported
        // like a failed probe, as an unavailable node.
        std::function<Result<IpInfo>()> timedOut = []() -> Result<IpInfo> {
            throw StateError(QStringLiteral("The device traffic probe did not finish in time"));
        };
        auto probing = withTimeout<Result<IpInfo>>(
            checkIpForConnection(realTun, proxyPort), [] {}, timedOut, kProbeLimit,
            m_environment.timers());
        result = co_await std::move(probing);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logWarning(QStringLiteral("[NETWORK] device traffic probe failed error=") +
                   errorLogLines(error));
        throw ConnectionVerificationException(ConnectionFailureReason::nodeUnavailable,
                                              errorLogText(error));
    }
    // Success without data is also refused, since the address is read from the data further down.
    if (!result.isSuccess() || !result.data) {
        throw ConnectionVerificationException(ConnectionFailureReason::nodeUnavailable,
                                              result.message);
    }
    auto probing = trafficProbeAdvanced(baseline);
    const bool advanced = co_await std::move(probing);
    if (!advanced) {
        // A TUN probe is given no proxy port, so an answer alone does not show that it passed
        // through the core; the counter has to confirm it. With the system proxy the probe was
        // given the port, and a still counter is only logged.
        if (realTun) {
            throw ConnectionVerificationException(ConnectionFailureReason::tunUnavailable);
        }
        logWarning(QStringLiteral("[NETWORK] traffic counter did not advance during "
                                  "verification; capture probe itself succeeded"));
    }
    logInfo(QStringLiteral("[NETWORK] device traffic probe succeeded ip=") + result.data->ip +
            QStringLiteral(" capture=") +
            (realTun ? QStringLiteral("tun") : QStringLiteral("system_proxy")));
}

// The names are taken by value because the coroutine uses them after suspending.
QCoro::Task<void> RuntimeConnection::confirmSelectedProxy(QString groupName, GroupType type,
                                                          QString proxyName) {
    // Only a selector group takes a choice from outside; for other types the core picks the node
    // and there is nothing to confirm.
    if (type != GroupType::Selector) {
        logInfo(QStringLiteral("[NETWORK] current proxy is core-managed; selection confirmation "
                               "delegated to the core"));
        co_return;
    }
    std::exception_ptr failure;
    try {
        std::function<QString()> timedOut = []() -> QString {
            throw StateError(QStringLiteral("The core did not confirm the selection in time"));
        };
        // Sends the stored selection to the core again, so the probe tests that node even if the
        // core was on another one. An empty answer means accepted; any other text is the core's
        // error message.
        auto changing = withTimeout<QString>(
            core().changeProxy({groupName, proxyName}), [] {}, timedOut, kConfirmLimit,
            m_environment.timers());
        const QString answer = co_await std::move(changing);
        if (!answer.isEmpty()) {
            throw StateError(answer);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logWarning(QStringLiteral("[NETWORK] unable to confirm selected proxy: ") +
                   errorLogLines(failure));
        throw ConnectionVerificationException(ConnectionFailureReason::nodeUnavailable,
                                              errorLogText(failure));
    }
    logInfo(QStringLiteral("[NETWORK] selected proxy confirmed for connection"));
}

QCoro::Task<Result<IpInfo>> RuntimeConnection::checkIpForConnection(bool bypassAppProxy,
                                                                    std::optional<int> proxyPort) {
    return m_environment.checkIp(bypassAppProxy, proxyPort);
}

QCoro::Task<std::optional<Traffic>> RuntimeConnection::readTotalTraffic() {
    try {
        std::function<Traffic()> timedOut = []() -> Traffic {
            throw StateError(QStringLiteral("The core did not report its traffic in time"));
        };
        // Asks for the total of all traffic, independent of the user's setting to count proxied
        // traffic only.
        auto reading = withTimeout<Traffic>(
            core().getTotalTraffic(false), [] {}, timedOut, kTrafficReadLimit,
            m_environment.timers());
        co_return co_await std::move(reading);
    } catch (...) {
        logWarning(QStringLiteral("[NETWORK] unable to read traffic baseline: ") +
                   errorLogText(std::current_exception()));
    }
    co_return std::nullopt;
}

// Compares upload and download together. With a baseline of 100 up and 400 down, a reading of 500
// in total does not count and 501 does.
QCoro::Task<bool> RuntimeConnection::trafficProbeAdvanced(std::optional<Traffic> baseline) {
    // Without a baseline no rise can be shown, so the result is false: a failure under TUN, a
    // warning with the system proxy.
    if (!baseline) {
        co_return false;
    }
    const double before = baseline->up + baseline->down;
    // The core may update its counters a little after the probe, so several readings are taken. A
    // failed reading uses up one of them without ending the loop.
    for (int read = 1; read <= kTrafficReads; ++read) {
        auto reading = readTotalTraffic();
        const std::optional<Traffic> now = co_await std::move(reading);
        if (now && now->up + now->down > before) {
            co_return true;
        }
        // No pause after the last reading, as nothing would follow it.
        if (read < kTrafficReads) {
            auto pausing = sleepFor(kTrafficReadPause, m_environment.timers());
            co_await std::move(pausing);
        }
    }
    co_return false;
}

// Raising the counter asks for a new address check, which is left out while one is loading or a
// result is already there.
void RuntimeConnection::tryCheckIp() {
    const NetworkDetectionState state = m_container.read(networkDetectionProvider);
    if (!state.ipInfo && !state.isLoading) {
        m_container.notifier(checkIpNumProvider)->add();
    }
}

} // namespace

// The arguments are kept as references, so they must outlive the returned lifecycle.
std::unique_ptr<ConnectLifecycle>
makeConnectLifecycle(ProviderContainer& container, SetupEnvironment& environment, SetupCoreOps& ops,
                     SetupLocks& locks, ProfileApplier& profiles, TunAuthorization& tun,
                     StartPreparation& preparation) {
    return std::make_unique<RuntimeConnection>(container, environment, ops, locks, profiles, tun,
                                               preparation);
}

} // namespace app
