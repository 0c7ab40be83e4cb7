/*
 * Brings the core up, restarts it, and tells other operations when it can serve them. A restart
 * shuts the core down, connects and initialises it, then applies the profile or starts the
 * runtime; the status provider carries the progress that the later steps test. Restarts and
 * readiness checks are each shared through a stored completer: the first caller launches the work
 * detached and later callers await its result. A readiness check waits, falls back to a restart
 * and waits again. The last part adapts this and other actions to the interface used by the setup
 * action.
 */
#include "controller/core_action.h"

#include "common/async/future.h"
#include "common/log/log.h"
#include "controller/action_support.h"
#include "controller/common_action.h"
#include "controller/global_state.h"
#include "controller/proxies_action.h"
#include "controller/setup_environment.h"
#include "core/core_controller.h"
#include "core/user_error_message.h"
#include "providers/app/clock.h"
#include "providers/app/flags.h"
#include "providers/app/network_detection.h"
#include "providers/app/runtime.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

#include <QElapsedTimer>

namespace app {

const Provider<std::shared_ptr<CoreAction>> coreActionProvider("coreActionProvider", [](Ref& ref) {
    return std::make_shared<CoreAction>(ref.container());
});

CoreAction::CoreAction(ProviderContainer& container)
    : m_container(container) {}

// runRestart and runReadiness run detached, so they hold a weak reference to this flag and test it
// before clearing their completer members.
CoreAction::~CoreAction() {
    *m_alive = false;
}

CoreController& CoreAction::core() const {
    return *m_container.read(coreControllerProvider);
}

RuntimeLifecycle& CoreAction::lifecycle() const {
    return *m_container.read(runtimeLifecycleProvider);
}

TimerSource& CoreAction::timers() const {
    TimerSource* timers = m_container.read(clockProvider).timers;
    return timers ? *timers : systemTimerSource();
}

void CoreAction::setStatus(CoreStatus status) {
    m_container.notifier(coreStatusProvider)->setState(status);
}

QCoro::Task<bool> CoreAction::connectCore() {
    setStatus(CoreStatus::connecting);
    // The pause starts before the attempt and is awaited after it, so the two overlap: an attempt
    // of 120 ms returns after about 300 ms, while one of 2 s is not lengthened.
    auto pause = sleepFor(kConnectAtLeast, timers());
    std::optional<QString> answer;
    std::exception_ptr failure;
    try {
        std::function<QString()> timedOut = []() -> QString {
            throw StateError(QStringLiteral("The core did not connect in time"));
        };
        auto preloading = withTimeout<QString>(
            core().preload(), [] {}, timedOut, kConnectLimit, timers());
        answer = co_await std::move(preloading);
    } catch (...) {
        // A catch handler may not contain co_await, so the failure is kept and handled after the
        // pause.
        failure = std::current_exception();
    }
    co_await std::move(pause);
    if (failure) {
        setStatus(CoreStatus::disconnected);
        logError(QStringLiteral("Unable to connect to the core: ") + errorLogText(failure));
        QString text = defaultUserErrorMessage();
        try {
            // Rethrowing recovers the exception's type and thus its message; anything not derived
            // from std::exception keeps the default text.
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            text = userFacingErrorMessage(e);
        } catch (...) {
        }
        globalState().showNotifier(text);
        co_return false;
    }
    // The preload can also report an error as text, so a non-empty answer is a failure although
    // nothing was thrown.
    if (answer && !answer->isEmpty()) {
        setStatus(CoreStatus::disconnected);
        globalState().showNotifier(userFacingErrorMessage(*answer));
        co_return false;
    }
    setStatus(CoreStatus::connected);
    co_return true;
}

QCoro::Task<void> CoreAction::initCore() {
    auto asking = core().isInit();
    const bool initialised = co_await std::move(asking);
    const int64_t version = m_container.read(versionProvider);
    if (initialised) {
        auto refreshing = m_container.read(proxiesActionProvider)->updateGroups();
        co_await std::move(refreshing);
        co_return;
    }
    auto initialising = core().init(version);
    const bool result = co_await std::move(initialising);
    logInfo(QStringLiteral("init result: ") +
            (result ? QStringLiteral("true") : QStringLiteral("false")));
    // Thrown, not returned, so that the restart stops before it applies a profile and passes the
    // error to its waiters.
    if (!result) {
        throw CoreStartupUnavailable();
    }
}

QCoro::Task<bool> CoreAction::tryStartCore(ExecutionMarks marks) {
    if (core().isCompleted() && m_container.read(coreStatusProvider) == CoreStatus::connected &&
        m_container.read(initProvider)) {
        auto asking = core().isInit();
        if (co_await std::move(asking)) {
            co_return false;
        }
    }
    auto restarting = restartCore(false, marks);
    co_await std::move(restarting);
    // A failed connection ends restartCore without an exception, so success has to be read back
    // from the providers.
    co_return m_container.read(coreStatusProvider) ==
        CoreStatus::connected&& m_container.read(initProvider);
}

QCoro::Task<void> CoreAction::restartCore(bool restoreStart, ExecutionMarks marks) {
    // A call made from inside the running restart must not await it, because that restart cannot
    // finish before this call returns. The marks reveal this case and the body runs directly.
    if (marks.inCoreRestartOf(this)) {
        auto body = restartCoreUnlocked(marks);
        co_await std::move(body);
        co_return;
    }
    if (m_restart) {
        // A joining caller can add the wish to restore but not withdraw it. It takes effect if the
        // running restart has not yet chosen between applying and starting.
        if (restoreStart) {
            m_restoreStart = true;
        }
        const Completer<> running = *m_restart;
        co_await running;
        co_return;
    }
    m_restoreStart = restoreStart;
    m_requestSnapshot = lifecycle().runtimeRequestGeneration();
    Completer<> done;
    // Stored before the launch, so that calls arriving during the restart find it and runRestart
    // can clear it at its end.
    m_restart = done;
    runUnawaited(runRestart(marks.withCoreRestart(this), done, ++m_restartSerial));
    co_await done;
}

QCoro::Task<void> CoreAction::runRestart(ExecutionMarks marks, Completer<> done, uint64_t serial) {
    std::weak_ptr<bool> alive = m_alive;
    std::exception_ptr failure;
    try {
        auto body = restartCoreUnlocked(marks);
        co_await std::move(body);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the restart still remembered is forgotten.
    if (const auto live = alive.lock(); live && *live && m_restart && m_restartSerial == serial) {
        // Cleared before the completer fires, so a waiter that resumes and asks for another
        // restart gets a new one instead of joining the finished one.
        m_restart.reset();
        m_restoreStart = false;
    }
    if (failure) {
        done.completeError(failure);
    } else {
        done.complete();
    }
}

QCoro::Task<void> CoreAction::restartCoreUnlocked(ExecutionMarks marks) {
    QElapsedTimer stopwatch;
    stopwatch.start();
    const CoreStatus status = m_container.read(coreStatusProvider);
    logInfo(QStringLiteral("[NETWORK] core restart begin start=%1 status=%2")
                .arg(m_restoreStart ? QStringLiteral("true") : QStringLiteral("false"),
                     enumName(status)));
    const bool wasConnected = status == CoreStatus::connected;
    setStatus(CoreStatus::disconnected);
    auto shuttingDown = core().shutdown(wasConnected);
    co_await std::move(shuttingDown);
    auto connecting = connectCore();
    // connectCore has already set the status and notified the user, so the restart ends normally
    // here and callers must check the status.
    if (!co_await std::move(connecting)) {
        co_return;
    }
    auto initialising = initCore();
    co_await std::move(initialising);
    logInfo(QStringLiteral("[NETWORK] core restart initialized elapsed_ms=%1")
                .arg(stopwatch.elapsed()));
    RuntimeLifecycle& runtime = lifecycle();
    // Only a stop asked for since the restart began counts. With a snapshot of 4, generation 5 and
    // a last request of false hold back the start; at generation 4 the same request is older and
    // does not.
    const bool stopAskedMeanwhile = runtime.runtimeRequestGeneration() != m_requestSnapshot &&
                                    runtime.lastRuntimeRequest() == false;
    // Three cases leave the starting out: a newer stop, no wish to restore while the runtime is
    // not marked started, and a pending start that will do it itself. With restore false but the
    // runtime marked started, and neither other case, the runtime is started again.
    const bool applyOnly = stopAskedMeanwhile ||
                           (!m_restoreStart && !m_container.read(isStartProvider)) ||
                           runtime.pendingStartRequests() > 0;
    if (applyOnly) {
        auto applying = runtime.applyProfile(true, true, marks);
        co_await std::move(applying);
    } else {
        // When a start or stop operation caused this restart, the marks let updateStatus run
        // inside it. Without them it would wait for an operation that is itself waiting for the
        // restart.
        auto starting = runtime.updateStatus(true, true, marks);
        co_await std::move(starting);
    }
    logInfo(QStringLiteral("[NETWORK] core restart end elapsed_ms=%1 status=%2")
                .arg(stopwatch.elapsed())
                .arg(enumName(m_container.read(coreStatusProvider))));
}

QCoro::Task<bool> CoreAction::ensureReadyForOperation() {
    return ensureReady(true);
}

QCoro::Task<bool> CoreAction::ensureTransportReadyForOperation() {
    return ensureReady(false);
}

QCoro::Task<bool> CoreAction::ensureReady(bool requireProfile) {
    if (!globalState().isAttached()) {
        co_return true;
    }
    if (m_readiness) {
        const Completer<bool> running = *m_readiness;
        co_return co_await running;
    }
    Completer<bool> done;
    // Stored before the launch because runReadiness clears the member when it ends; the local copy
    // still delivers the result.
    m_readiness = done;
    runUnawaited(runReadiness(requireProfile, done));
    co_return co_await done;
}

QCoro::Task<void> CoreAction::runReadiness(bool requireProfile, Completer<bool> done) {
    std::weak_ptr<bool> alive = m_alive;
    bool ready = false;
    try {
        if (m_restart) {
            const Completer<> restart = *m_restart;
            try {
                // The wait below decides the outcome, so a failed restart is just logged. This
                // branch does not launch a second one.
                co_await restart;
            } catch (...) {
                logWarning(QStringLiteral("Core restart for a node operation failed: ") +
                           errorLogText(std::current_exception()));
            }
            auto waiting = waitUntilReady(requireProfile);
            ready = co_await std::move(waiting);
        } else {
            // waitUntilReady gives up at once unless the status is connected, so an attempt in
            // progress first gets up to 15 s. The expiry handler is empty, so the check then
            // simply goes on.
            if (m_container.read(coreStatusProvider) == CoreStatus::connecting) {
                Completer<> connected = core().completer();
                // The completer is a parameter, not a capture: a coroutine keeps its parameters in
                // its own frame, while captures would die with the temporary lambda.
                auto limited = withTimeout<void>(
                    [](Completer<> c) -> QCoro::Task<void> { co_await c; }(connected), [] {}, [] {},
                    kReadyLimit, timers());
                co_await std::move(limited);
            }
            auto waiting = waitUntilReady(requireProfile);
            ready = co_await std::move(waiting);
            if (!ready) {
                logInfo(QStringLiteral("[NETWORK] core readiness restart requested"));
                std::exception_ptr failure;
                try {
                    auto restarting = restartCore(false);
                    co_await std::move(restarting);
                } catch (...) {
                    failure = std::current_exception();
                }
                if (failure) {
                    logWarning(
                        QStringLiteral("Unable to reconnect the core for a node operation: ") +
                        errorLogText(failure));
                }
                // Checked even after a failed restart, since the core may have connected and
                // initialised before a later step threw.
                auto again = waitUntilReady(requireProfile);
                ready = co_await std::move(again);
                if (ready) {
                    logInfo(QStringLiteral("[NETWORK] core readiness complete"));
                } else {
                    logWarning(QStringLiteral("[NETWORK] core readiness failed"));
                }
            }
        }
    } catch (...) {
        logWarning(QStringLiteral("[NETWORK] core readiness failed: ") +
                   errorLogText(std::current_exception()));
        ready = false;
    }
    if (const auto live = alive.lock(); live && *live) {
        m_readiness.reset();
    }
    done.complete(ready);
}

QCoro::Task<bool> CoreAction::waitUntilReady(bool requireProfile) {
    // The deadline is a timer of its own: it counts elapsed time, whatever the wall clock does.
    auto expired = std::make_shared<bool>(false);
    // The callback shares ownership of the flag, so it can fire whatever has become of this
    // coroutine. With a pause of 50 ms, 15 s allow at most about 300 rounds.
    const TimerSource::TimerId deadline =
        timers().start(kReadyLimit, [expired] { *expired = true; });
    bool ready = false;
    while (true) {
        // Waiting cannot help a core that is not connected, so the answer is false at once and the
        // caller may restart.
        if (m_container.read(coreStatusProvider) != CoreStatus::connected) {
            break;
        }
        if (m_container.read(initProvider) && core().isCompleted()) {
            auto asking = core().isInit();
            if (co_await std::move(asking)) {
                if (!requireProfile) {
                    ready = true;
                    break;
                }
                std::function<QCoro::Task<void>()> nothing = []() -> QCoro::Task<void> {
                    co_return;
                };
                // Passing an empty body through the lock waits for a profile application in
                // progress, so the checksum is not read halfway through one.
                auto passing = lifecycle().profileApplyMutex().synchronized(std::move(nothing));
                co_await std::move(passing);
                // Without a current profile there is nothing to apply, so the core counts as
                // ready; otherwise an applied configuration must be on record.
                ready = !m_container.read(currentProfileProvider).has_value() ||
                        globalState().lastAppliedConfigMd5().has_value();
                if (ready) {
                    break;
                }
            }
        }
        // Tested after the probe, so a core found ready just as the limit runs out still counts.
        if (*expired) {
            break;
        }
        auto pausing = sleepFor(kReadyPoll, timers());
        co_await std::move(pausing);
    }
    timers().cancel(deadline);
    co_return ready;
}

namespace {

// Forwards each request to an action or notifier of the container, which is held by reference and
// must outlive this object.
class ContainerSetupCoreOps final : public SetupCoreOps {
public:
    explicit ContainerSetupCoreOps(ProviderContainer& container)
        : m_container(container) {}

    QCoro::Task<bool> tryStartCore(ExecutionMarks marks) override {
        return m_container.read(coreActionProvider)->tryStartCore(marks);
    }
    // The argument order differs between the two interfaces: marks come first here, the restore
    // flag first in CoreAction.
    QCoro::Task<void> restartCore(ExecutionMarks marks, bool restore) override {
        return m_container.read(coreActionProvider)->restartCore(restore, marks);
    }
    QCoro::Task<std::vector<Group>>
    loadGroups(ExecutionMarks, std::optional<OrderedMap<QString, QString>> selectedMap) override {
        return m_container.read(proxiesActionProvider)->loadGroups(std::move(selectedMap));
    }
    QCoro::Task<std::vector<Group>>
    reconcileHiddenSelectionsUnlocked(ExecutionMarks marks, std::vector<Group> groups,
                                      std::optional<Profile> profileOverride) override {
        return m_container.read(proxiesActionProvider)
            ->reconcileHostedHiddenProxySelectionsUnlocked(std::move(groups), {},
                                                           std::move(profileOverride), marks);
    }
    void updateRunTime() override { m_container.read(commonActionProvider)->updateRunTime(); }
    QCoro::Task<void> updateTraffic() override {
        return m_container.read(commonActionProvider)->updateTraffic();
    }
    void cancelPendingNetworkCheck() override {
        m_container.notifier(networkDetectionProvider)->cancelPendingCheck();
    }

private:
    ProviderContainer& m_container;
};

} // namespace

std::shared_ptr<SetupCoreOps> containerSetupCoreOps(ProviderContainer& container) {
    return std::make_shared<ContainerSetupCoreOps>(container);
}

} // namespace app
