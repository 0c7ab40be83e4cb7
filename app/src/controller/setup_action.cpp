#include "controller/setup_action.h"

#include "common/async/future.h"
#include "common/base/datetime.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/secure_file.h"
#include "config/config_manager.h"
#include "controller/core_authorizer.h"
#include "controller/global_state.h"
#include "core/config_hand_over.h"
#include "core/core_controller.h"
#include "core/listener_start.h"
#include "core/proxy/proxy_transition_barrier.h"
#include "core/runtime_config/runtime_config.h"
#include "hosted/hosted_config_runtime.h"
#include "hosted/hosted_preferences.h"
#include "hosted/hosted_session_controller.h"
#include "hosted/ipv6_connectivity.h"
#include "l10n/app_localizations.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

#include <QElapsedTimer>

namespace app {

namespace {

const QString kUpdateConfigTag = QStringLiteral("updateConfig");
const QString kApplyProfileTag = QStringLiteral("applyProfile");
const QString kCoreNotReady = QStringLiteral("core configuration is not ready");

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString errorLine(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorText(e) + QLatin1Char('\n') + errorTypeName(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString errorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

SetupAction::SetupAction(ProviderContainer& container, SetupActionOptions options)
    : m_container(container)
    , m_options(std::move(options))
    , m_timers(m_options.timers ? *m_options.timers : systemTimerSource())
    , m_debouncer(m_timers) {
    if (!m_options.preferences) {
        m_ownPreferences = std::make_unique<HostedPreferences>();
        m_options.preferences = m_ownPreferences.get();
    }
    setHooks({});
}

SetupAction::~SetupAction() {
    *m_alive = false;
    if (m_pollTimer) {
        m_timers.cancel(*m_pollTimer);
    }
}

// Stand-ins for the other actions' operations until start-up installs them.
void SetupAction::setHooks(SetupActionHooks hooks) {
    if (!hooks.tryStartCore) {
        hooks.tryStartCore = [](ExecutionMarks) -> QCoro::Task<bool> { co_return false; };
    }
    if (!hooks.restartCore) {
        hooks.restartCore = [](ExecutionMarks, bool) -> QCoro::Task<void> {
            throw StateError(QStringLiteral("The core action is not available"));
            co_return;
        };
    }
    if (!hooks.loadGroups) {
        hooks.loadGroups = [this](ExecutionMarks,
                                  std::optional<OrderedMap<QString, QString>> selectedMap)
            -> QCoro::Task<std::vector<Group>> {
            if (!selectedMap) {
                const std::optional<Profile> profile = m_container.read(currentProfileProvider);
                selectedMap = profile ? profile->selectedMap : OrderedMap<QString, QString>();
            }
            auto groups = core().getProxiesGroups(m_container.read(appSettingProvider).testUrl,
                                                  m_container.read(delayDataSourceProvider),
                                                  *selectedMap, ProxiesSortType::none);
            co_return co_await groups;
        };
    }
    if (!hooks.reconcileHiddenSelectionsUnlocked) {
        hooks.reconcileHiddenSelectionsUnlocked =
            [](ExecutionMarks, std::vector<Group> groups,
               std::optional<Profile>) -> QCoro::Task<std::vector<Group>> { co_return groups; };
    }
    if (!hooks.updateRunTime) {
        hooks.updateRunTime = [this] {
            m_container.notifier(runTimeProvider)
                ->setState(m_startedAt ? std::optional<int64_t>(now() - *m_startedAt)
                                       : std::nullopt);
        };
    }
    if (!hooks.updateTraffic) {
        hooks.updateTraffic = []() -> QCoro::Task<void> { co_return; };
    }
    if (!hooks.cancelPendingNetworkCheck) {
        hooks.cancelPendingNetworkCheck = [] {};
    }
    m_hooks = std::move(hooks);
}

CoreController& SetupAction::core() const {
    return m_options.core ? *m_options.core : *m_container.read(coreControllerProvider);
}

int64_t SetupAction::now() const {
    return m_options.clock ? m_options.clock() : nowMicros() / 1000;
}

bool SetupAction::initialized() const {
    return m_container.read(initProvider);
}

bool SetupAction::hostedMode() const {
    return m_options.hostedMode ? m_options.hostedMode() : hostedConfig().site().enabled;
}

// --- lifecycle ---

void SetupAction::recordRuntimeRequest(bool start) {
    m_runtimeRequestGeneration += 1;
    m_lastRuntimeRequest = start;
}

QCoro::Task<void> SetupAction::updateStatus(bool start, bool isInit, ExecutionMarks marks) {
    // Inside an operation (the hidden-node check of a start asks for a stop): waiting for the
    // lock that operation holds would never end.
    if (marks.inLifecycle()) {
        co_await updateStatusUnlocked(start, isInit, marks);
        co_return;
    }
    recordRuntimeRequest(start);
    if (!start) {
        m_activeStartRequest.reset();
        Completer<> done;
        runUnawaited(queueOperation(m_alive, false, isInit, marks, done, 0));
        co_await done;
        co_return;
    }
    if (m_activeStartRequest) {
        logInfo(QStringLiteral("[NETWORK] lifecycle start merged into active request isInit=") +
                boolText(isInit));
        const Completer<> joined = *m_activeStartRequest;
        co_await joined;
        co_return;
    }
    m_pendingStartRequests += 1;
    Completer<> done;
    m_activeStartRequest = done;
    const uint64_t serial = ++m_startRequestSerial;
    m_activeStartSerial = serial;
    runUnawaited(queueOperation(m_alive, true, isInit, marks, done, serial));
    co_await done;
}

QCoro::Task<void> SetupAction::queueOperation(std::shared_ptr<bool> alive, bool start, bool isInit,
                                              ExecutionMarks marks, Completer<> done,
                                              uint64_t serial) {
    std::exception_ptr failure;
    try {
        // The queue position is taken here, synchronously with the request.
        auto operation = [this, alive, start, isInit, marks]() -> QCoro::Task<void> {
            if (!*alive) {
                co_return;
            }
            // Ids follow the order in which operations run, not in which they were asked for.
            const int64_t id = ++m_lifecycleOperationCounter;
            co_await updateStatusUnlocked(start, isInit, marks.withLifecycle(id), id);
        };
        auto queued = m_runtimeLifecycleMutex.synchronized(operation);
        co_await queued;
    } catch (...) {
        failure = std::current_exception();
    }
    if (start && *alive) {
        m_pendingStartRequests -= 1;
        if (m_activeStartRequest && m_activeStartSerial == serial) {
            m_activeStartRequest.reset();
        }
    }
    if (failure) {
        done.completeError(failure);
    } else {
        done.complete();
    }
}

QCoro::Task<void> SetupAction::updateStatusUnlocked(bool start, bool isInit, ExecutionMarks marks,
                                                    std::optional<int64_t> operationId) {
    const int64_t id = operationId           ? *operationId
                       : marks.inLifecycle() ? *marks.lifecycleOperationId
                                             : ++m_lifecycleOperationCounter;
    if (!marks.inLifecycle()) {
        marks = marks.withLifecycle(id);
    }
    logInfo(QStringLiteral("[NETWORK] lifecycle %1 begin id=%2 isInit=%3 currentlyRunning=%4")
                .arg(start ? QStringLiteral("start") : QStringLiteral("stop"))
                .arg(id)
                .arg(boolText(isInit))
                .arg(boolText(m_startedAt.has_value())));
    if (start) {
        co_await startUnlocked(id, isInit, marks);
    } else {
        co_await stopUnlocked(id, marks);
    }
}

QCoro::Task<void> SetupAction::startUnlocked(int64_t id, bool isInit, ExecutionMarks marks) {
    if (hostedMode()) {
        const std::shared_ptr<HostedSessionController> session =
            m_options.hostedSession ? m_options.hostedSession() : hostedSession();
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
    co_await applyBrandNetworkPolicyBeforeStart();
    bool ready = isInit;
    if (!isInit) {
        co_await m_hooks.tryStartCore(marks);
        ready = m_container.read(coreStatusProvider) == CoreStatus::connected;
    }
    if (!ready || !initialized()) {
        co_return;
    }
    globalState().setInitialStartPending(false);
    m_startInProgress = true;
    auto started = std::make_shared<bool>(false);
    std::exception_ptr failure;
    try {
        ApplyProfileOptions options;
        options.force = true;
        options.rethrowErrors = true;
        options.preloadInvoke = [this, started, marks]() -> QCoro::Task<void> {
            *started = co_await handleStart(marks);
        };
        co_await applyProfile(std::move(options), marks);
    } catch (...) {
        failure = std::current_exception();
    }
    m_startInProgress = false;
    if (!failure) {
        if (*started) {
            m_container.notifier(runTimeProvider)->setState(int64_t(0));
        } else {
            handleRecoverableListenerFailure();
        }
        co_return;
    }
    if (*started) {
        logWarning(
            QStringLiteral("[NETWORK] lifecycle start cleanup requested id=%1 reason=apply_failed")
                .arg(id));
        try {
            co_await core().stopListener();
        } catch (...) {
            logError(QStringLiteral("[NETWORK] lifecycle start cleanup failed id=%1 error=%2")
                         .arg(id)
                         .arg(errorLine(std::current_exception())));
        }
        // The listener is down: the start time and the poll go with it, or the next tick would
        // show the runtime running again.
        resetRuntime();
    }
    m_container.notifier(runTimeProvider)->setState(std::nullopt);
    logWarning(QStringLiteral("Unable to start the local proxy: ") + errorMessage(failure));
    globalState().showNotifier(AppLocalizations().hostedCoreRetryHint());
}

QCoro::Task<void> SetupAction::stopUnlocked(int64_t id, ExecutionMarks) {
    co_await handleStopUnlocked(id);
    core().resetTraffic();
    m_container.notifier(trafficsProvider)->clear();
    m_container.notifier(totalTrafficProvider)->setState(Traffic{});
    m_container.notifier(runTimeProvider)->setState(std::nullopt);
    m_container.notifier(checkIpNumProvider)->add();
}

QCoro::Task<bool> SetupAction::handleStart(ExecutionMarks marks) {
    if (!m_container.read(suspendProvider)) {
        MixedPortHooks portHooks = mixedPortHooks();
        const int64_t id = marks.lifecycleOperationId.value_or(0);
        const bool listening = co_await startListenerWithPortRecovery(core(), portHooks, id);
        if (!listening) {
            co_return false;
        }
    }
    if (!m_startedAt) {
        m_startedAt = now();
    }
    m_runtimeActive = true;
    pollTick();
    co_return true;
}

void SetupAction::pollTick() {
    if (!m_startInProgress) {
        m_hooks.updateRunTime();
    }
    runUnawaited(m_hooks.updateTraffic());
    if (m_pollTimer) {
        m_timers.cancel(*m_pollTimer);
    }
    std::weak_ptr<bool> alive = m_alive;
    m_pollTimer = m_timers.start(kPollInterval, [this, alive] {
        if (alive.lock() && *alive.lock()) {
            m_pollTimer.reset();
            pollTick();
        }
    });
}

QCoro::Task<void> SetupAction::handleStopUnlocked(int64_t id) {
    if (!m_runtimeActive && !m_startedAt) {
        logInfo(QStringLiteral("[NETWORK] lifecycle stop skipped id=%1 reason=already_stopped")
                    .arg(id));
        m_hooks.cancelPendingNetworkCheck();
        co_return;
    }
    QElapsedTimer clock;
    clock.start();
    logInfo(QStringLiteral("[NETWORK] lifecycle stop begin id=%1").arg(id));
    m_hooks.cancelPendingNetworkCheck();
    ProxyTransitionBarrier& barrier =
        m_options.barrier ? *m_options.barrier : proxyTransitionBarrier();
    if (!co_await barrier.waitForInactive()) {
        logWarning(
            QStringLiteral("[NETWORK] lifecycle stop blocked id=%1 reason=system_proxy_cleanup")
                .arg(id));
        throw StateError(QStringLiteral("系统代理尚未关闭，请稍后重试断开"));
    }
    logInfo(QStringLiteral("[NETWORK] stopListener requested id=%1").arg(id));
    std::exception_ptr failure;
    try {
        const bool result = co_await core().stopListener();
        const QString line =
            QStringLiteral("[NETWORK] stopListener completed result=%1 elapsed_ms=%2 id=%3")
                .arg(boolText(result))
                .arg(clock.elapsed())
                .arg(id);
        if (result) {
            logInfo(line);
        } else {
            logWarning(line);
            throw StateError(QStringLiteral("本地代理尚未停止，请稍后重试断开"));
        }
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
                     .arg(errorLine(failure)));
        std::rethrow_exception(failure);
    }
}

void SetupAction::resetRuntime() {
    m_runtimeActive = false;
    m_startedAt.reset();
    if (m_pollTimer) {
        m_timers.cancel(*m_pollTimer);
        m_pollTimer.reset();
    }
    m_container.notifier(runTimeProvider)->setState(std::nullopt);
}

void SetupAction::handleCoreInterrupted() {
    resetRuntime();
}

void SetupAction::handleRecoverableListenerFailure() {
    resetRuntime();
    logWarning(QStringLiteral("Unable to start the local proxy listener after port recovery"));
    globalState().showNotifier(AppLocalizations().hostedCoreRetryHint());
}

QCoro::Task<void> SetupAction::initStatus(ExecutionMarks marks) {
    if (!globalState().initialStartPending()) {
        logInfo(QStringLiteral("init status cancel"));
        co_return;
    }
    logInfo(QStringLiteral("init status"));
    synchronizeHostedDesktopCaptureForMode();
    ApplyProfileOptions options;
    options.force = true;
    co_await applyProfile(std::move(options), marks);
}

// --- profile application (stand-ins until the next commit) ---

MixedPortHooks SetupAction::mixedPortHooks() {
    MixedPortHooks hooks;
    hooks.updateParams = [this] { return m_container.read(updateParamsProvider); };
    hooks.mixedPort = [this] { return m_container.read(patchClashConfigProvider).mixedPort; };
    hooks.storeMixedPort = [this](int64_t port) {
        m_container.notifier(patchClashConfigProvider)->update([port](PatchClashConfig config) {
            config.mixedPort = port;
            return config;
        });
    };
    return hooks;
}

QCoro::Task<void> SetupAction::applyProfile(ApplyProfileOptions options, ExecutionMarks marks) {
    const bool wish = m_container.read(patchClashConfigProvider).tun.enable;
    const Result<bool> admitted = co_await requestAdmin(wish, marks);
    if (!admitted.isSuccess()) {
        co_return;
    }
    auto apply = [this, options = std::move(options), marks]() mutable -> QCoro::Task<void> {
        co_await applyProfileUnlocked(std::move(options), marks);
    };
    auto locked = m_profileApplyMutex.synchronized(apply);
    co_await locked;
}

QCoro::Task<void> SetupAction::applyProfileUnlocked(ApplyProfileOptions options,
                                                    ExecutionMarks marks) {
    m_applyingCount += 1;
    try {
        co_await setupConfig(std::move(options), marks);
    } catch (...) {
        m_applyingCount -= 1;
        throw;
    }
    m_applyingCount -= 1;
}

QCoro::Task<void> SetupAction::setupConfig(ApplyProfileOptions, ExecutionMarks) {
    co_return;
}

QCoro::Task<BuiltProfile> SetupAction::getProfile(PatchClashConfig, SetupState) {
    co_return BuiltProfile{};
}

QCoro::Task<QString> SetupAction::getProfileWithId(int64_t) {
    co_return QString();
}

void SetupAction::applyProfileDebounce() {}

void SetupAction::autoApplyProfile() {}

QCoro::Task<void> SetupAction::reapplyHostedProfileAfterNetworkRecovery(ExecutionMarks) {
    co_return;
}

QCoro::Task<Result<bool>> SetupAction::requestAdmin(bool tun, ExecutionMarks) {
    co_return Result<bool>::success(tun);
}

QCoro::Task<AuthorizeCode> SetupAction::authorizeCoreOnce() {
    co_return AuthorizeCode::none;
}

void SetupAction::updateConfigDebounce() {}

void SetupAction::fullSetup() {}

QCoro::Task<std::optional<QString>> SetupAction::updateMixedPort(int64_t port) {
    auto change = app::updateMixedPort(core(), mixedPortHooks(), m_profileApplyMutex, port);
    co_return co_await change;
}

QCoro::Task<void> SetupAction::applyBrandNetworkPolicyBeforeStart() {
    co_return;
}

QCoro::Task<bool> SetupAction::resolveBrandIpv6(BrandIpv6Mode mode) {
    co_return mode == BrandIpv6Mode::enabled;
}

void SetupAction::synchronizeHostedDesktopCaptureForMode() {}

// --- provider ---

const Provider<std::shared_ptr<SetupAction>> setupActionProvider(
    "setupActionProvider", [](Ref& ref) { return std::make_shared<SetupAction>(ref.container()); },
    false);

} // namespace app
