#include "controller/setup_action.h"

#include "common/async/copy_of.h"
#include "common/async/future.h"
#include "common/base/datetime.h"
#include "common/base/errors.h"
#include "common/base/service_slot.h"
#include "common/log/log.h"
#include "common/script/javascript.h"
#include "common/storage/app_path.h"
#include "common/storage/secure_file.h"
#include "config/config_manager.h"
#include "controller/action_support.h"
#include "controller/core_action.h"
#include "controller/core_authorizer.h"
#include "controller/global_state.h"
#include "core/config_hand_over.h"
#include "core/core_controller.h"
#include "core/listener_start.h"
#include "core/proxy/proxy_transition_barrier.h"
#include "core/runtime_config/landing_proxy.h"
#include "core/runtime_config/runtime_config.h"
#include "core/user_error_message.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/site/hosted_preferences.h"
#include "hosted/subscription/connectivity_recovery.h"
#include "hosted/transport/ipv6_connectivity.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "manager/core_manager.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

#include <QElapsedTimer>

namespace app {

namespace {

ServiceSlot<CoreAuthorizer*> coreAuthorizerSlot("TUN authorizer");

} // namespace

void setCoreAuthorizer(CoreAuthorizer* authorizer) {
    coreAuthorizerSlot.install(authorizer);
}

CoreAuthorizer* installedCoreAuthorizer() {
    return coreAuthorizerSlot.get();
}

namespace {

const QString kUpdateConfigTag = QStringLiteral("updateConfig");
const QString kApplyProfileTag = QStringLiteral("applyProfile");
const QString kCoreNotReady = QStringLiteral("core configuration is not ready");
// A full setup starts the logs and requests over, bounded lower than at launch.
constexpr int kFullSetupListLimit = 500;

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The error's own text, without its type.
QString errorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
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
        const HostedSessionAccess session = requireHostedSession();
        // Before its initialisation ends the session cannot judge the lease yet.
        if (session.initialized() && (!session.enforceOfflineLease() || !session.canUseService())) {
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
        if (!*started) {
            handleRecoverableListenerFailure();
        } else if (m_runtimeActive) {
            m_container.notifier(runTimeProvider)->setState(int64_t(0));
        }
        // Otherwise a stop inside the start (an unsafe selection) already ended the runtime:
        // showing it as started would be wrong.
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
                         .arg(errorLogLines(std::current_exception())));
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
        throw StateError(currentAppLocalizations().errorSystemProxyStillOn());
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
            throw StateError(currentAppLocalizations().errorLocalProxyStillRunning());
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
                     .arg(errorLogLines(failure)));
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

// --- profile application ---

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

SetupParams SetupAction::setupParams(const std::optional<Profile>& profile) const {
    SetupParams params;
    if (profile) {
        params.selectedMap = profile->selectedMap;
    } else {
        const std::optional<Profile> current = m_container.read(currentProfileProvider);
        params.selectedMap = current ? current->selectedMap : OrderedMap<QString, QString>();
    }
    params.testUrl = m_container.read(appSettingProvider).testUrl;
    return params;
}

QCoro::Task<void> SetupAction::setupConfig(ApplyProfileOptions options, ExecutionMarks marks) {
    const SetupParams rollbackParams = setupParams(std::nullopt);
    std::optional<Profile> profile = options.profileOverride
                                         ? options.profileOverride
                                         : m_container.read(currentProfileProvider);
    // A profile without a URL has nothing to download again.
    if (profile && !profile->url.isEmpty()) {
        const std::optional<Profile> downloaded = co_await profile->checkAndUpdateAndCopy();
        if (downloaded) {
            profile = downloaded;
            m_container.notifier(profilesProvider)->put(*downloaded);
        }
    }
    logInfo(QStringLiteral("setup ===> ") +
            (profile ? QString::number(profile->id) : QStringLiteral("null")));
    if (!profile) {
        logInfo(QStringLiteral("skip setup because no active profile is available"));
        co_return;
    }
    PatchClashConfig patch = m_container.read(patchClashConfigProvider);
    patch.tun.enable = m_container.read(realTunEnableProvider);
    const SetupState setupState = co_await m_container.future(setupStateProvider(profile->id));
    const BuiltProfile built = co_await getProfile(std::move(patch), setupState);
    if (!options.force && globalState().lastAppliedConfigMd5() == built.md5) {
        m_appliedProfileId = profile->id;
        co_return;
    }
    if (!built.legacyKeys.isEmpty()) {
        // The core reads none of these: the user should know why nodes or rules are missing.
        globalState().showNotifier(
            AppLocalizations().profileLegacyKeys(built.legacyKeys.join(QStringLiteral(", "))));
    }
    ConfigHandOver input;
    input.text = built.text;
    input.md5 = built.md5;
    input.params = setupParams(profile);
    input.rollbackParams = rollbackParams;
    input.requireProxyGroups = options.requireProxyGroups;
    input.preloadInvoke = options.preloadInvoke;
    const Profile applied = *profile;
    if (options.rethrowErrors) {
        co_await handOver(std::move(input), applied, marks);
        co_return;
    }
    auto guarded = [this, input = std::move(input), applied, marks,
                    chosen = !options.profileOverride]() -> QCoro::Task<void> {
        if (chosen) {
            co_await handOverChosen(input, applied, marks);
        } else {
            co_await handOver(input, applied, marks);
        }
    };
    const std::optional<LoadingTag> tag =
        options.silence ? std::nullopt : std::optional(LoadingTag::proxies);
    auto run = globalState().loadingRun(guarded, tag, LoadingRunOptions{.silence = true});
    co_await run;
}

QCoro::Task<void> SetupAction::handOver(ConfigHandOver input, Profile profile,
                                        ExecutionMarks marks) {
    ConfigHandOverHooks hooks;
    hooks.loadGroups = [this, marks, selected = profile.selectedMap]() {
        return m_hooks.loadGroups(marks, selected);
    };
    hooks.reconcile = [this, marks, profile](std::vector<Group> groups) {
        return m_hooks.reconcileHiddenSelectionsUnlocked(marks, std::move(groups), profile);
    };
    hooks.publishedGroups = [this] { return m_container.read(groupsProvider); };
    hooks.publishedProviders = [this] { return m_container.read(providersProvider); };
    hooks.publishGroups = [this](std::vector<Group> groups) {
        m_container.notifier(groupsProvider)->setState(std::move(groups));
    };
    hooks.publishProviders = [this](std::vector<ExternalProvider> providers) {
        m_container.notifier(providersProvider)->setState(std::move(providers));
    };
    hooks.lastAppliedMd5 = [] { return globalState().lastAppliedConfigMd5().value_or(QString()); };
    hooks.setLastAppliedMd5 = [](QString md5) {
        globalState().setLastAppliedConfigMd5(
            md5.isEmpty() ? std::nullopt : std::optional<QString>(std::move(md5)));
    };
    hooks.requestIpCheck = [this] { m_container.notifier(checkIpNumProvider)->add(); };
    const AppPath& paths = m_options.paths ? *m_options.paths : appPath();
    SecureFileStore& files = m_options.files ? *m_options.files : secureFileStore();
    co_await performConfigHandOver(core(), files, paths, std::move(input), std::move(hooks));
    m_appliedProfileId = profile.id;
}

QCoro::Task<void> SetupAction::handOverChosen(ConfigHandOver input, Profile profile,
                                              ExecutionMarks marks) {
    try {
        co_await handOver(std::move(input), profile, marks);
        co_return;
    } catch (const ProxiesNotListedError& e) {
        logWarning(QStringLiteral("profile ") + QString::number(profile.id) +
                   QStringLiteral(" not applied: ") + errorText(e));
    }
    // The hand-over put the previous configuration back, and the proxies page keeps its
    // proxies: that profile becomes the current one again, so that the page never shows the
    // proxies of another (its configuration runs already: the change sets nothing up). Without
    // one, the page shows none.
    const std::optional<int64_t> running = m_appliedProfileId;
    if (m_container.read(currentProfileIdProvider) == profile.id && running != profile.id) {
        if (running) {
            skipFullSetupProfileId = running;
            m_container.notifier(currentProfileIdProvider)->setState(running);
        } else {
            m_container.notifier(groupsProvider)->setState({});
        }
    }
    globalState().showNotifier(
        currentAppLocalizations().profileTooLargeToList(profile.realLabel()));
}

QCoro::Task<BuiltProfile> SetupAction::getProfile(PatchClashConfig patch, SetupState setupState) {
    if (!setupState.profileId) {
        co_return BuiltProfile{};
    }
    const int64_t profileId = *setupState.profileId;
    const QString ua = globalState().ua();
    const NetworkProps network = m_container.read(networkSettingProvider);
    const bool overrideDns = m_container.read(overrideDnsProvider);
    Json rawConfig;
    try {
        rawConfig = co_await core().getConfig(profileId);
    } catch (const ProfileUnreadableError& e) {
        // The card says so where the profile is shown; the file stays as it is.
        m_container.notifier(unreadableProfilesProvider)->mark(profileId, e.message());
        throw;
    }
    m_container.notifier(unreadableProfilesProvider)->mark(profileId, std::nullopt);
    std::optional<QString> script;
    std::vector<Rule> addedRules;
    std::vector<ProxyGroup> proxyGroups;
    std::vector<Rule> rules;
    switch (setupState.overwriteType) {
    case OverwriteType::script:
        if (setupState.script) {
            script = co_await setupState.script->content();
        }
        break;
    case OverwriteType::standard:
        addedRules = setupState.addedRules;
        break;
    case OverwriteType::custom:
        proxyGroups = setupState.proxyGroups;
        rules = setupState.rules;
        break;
    }
    const bool hosted = hostedMode();
    std::optional<Json> landing;
    if (hosted && m_options.landingProxy) {
        landing = m_options.landingProxy();
    }
    PatchClashConfig realPatch = patch;
    realPatch.tun = patch.tun.getRealTun(network.routeMode);
    if (landing) {
        // The landing proxy only works with rules.
        realPatch.mode = Mode::rule;
    }
    if (script && !script->isEmpty()) {
        rawConfig = co_await handleEvaluate(*script, rawConfig);
    }
    MakeRealProfileState state;
    const AppPath& paths = m_options.paths ? *m_options.paths : appPath();
    state.profilesPath = co_await paths.profilesPath();
    state.profileId = profileId;
    state.rawConfig = std::move(rawConfig);
    state.realPatchConfig = std::move(realPatch);
    state.overrideDns = overrideDns;
    state.appendSystemDns = network.appendSystemDns;
    state.proxyGroups = std::move(proxyGroups);
    state.rules = std::move(rules);
    state.addedRules = std::move(addedRules);
    state.defaultUA = ua;
    state.removeSsNodes = hosted && brand().features.remoteSsNodeVisibilityEnabled &&
                          !hostedConfig().nodeVisibility().showSsNodes;
    state.hostedManualHealthChecks = hosted;
    if (landing) {
        state.landingProxy = std::move(*landing);
    }
    if (m_options.externalControllerSecret) {
        state.externalControllerSecret = m_options.externalControllerSecret();
    }
    const RuntimeConfig config = co_await makeRealProfileTask(std::move(state));
    co_return BuiltProfile{QString::fromUtf8(config.yaml), config.md5, config.legacyKeys};
}

QCoro::Task<QString> SetupAction::getProfileWithId(int64_t id) {
    try {
        const SetupState setupState = co_await m_container.future(setupStateProvider(id));
        const BuiltProfile built =
            co_await getProfile(m_container.read(patchClashConfigProvider), setupState);
        co_return built.text;
    } catch (const std::exception& e) {
        globalState().showNotifier(userFacingErrorMessage(e));
    }
    co_return QString();
}

// Applies started without a caller to hear of a failure run guarded: a profile that does not
// build is the user's to know, not a fatal error.
void SetupAction::applyUnawaited(ApplyProfileOptions options) {
    auto apply = [this, alive = m_alive, options]() -> QCoro::Task<void> {
        if (*alive) {
            co_await applyProfile(options);
        }
    };
    auto guarded = [apply]() -> QCoro::Task<void> { co_await globalState().safeRun(apply); };
    runUnawaited(guarded());
}

void SetupAction::applyProfileDebounce() {
    m_debouncer.call(kApplyProfileTag, [this] {
        ApplyProfileOptions options;
        options.silence = true;
        applyUnawaited(std::move(options));
    });
}

void SetupAction::cancelApplyProfileDebounce() {
    m_debouncer.cancel(kApplyProfileTag);
}

void SetupAction::autoApplyProfile() {
    std::weak_ptr<bool> alive = m_alive;
    m_timers.start(std::chrono::milliseconds(0), [this, alive] {
        if (const auto live = alive.lock(); live && *live) {
            applyUnawaited({});
        }
    });
}

QCoro::Task<void> SetupAction::reapplyHostedProfileAfterNetworkRecovery(ExecutionMarks marks) {
    auto reapply = [this, marks]() -> QCoro::Task<void> {
        if (!m_container.read(currentProfileProvider)) {
            throw StateError(QStringLiteral("No active profile is available for recovery"));
        }
        ApplyProfileOptions options;
        options.force = true;
        options.requireProxyGroups = true;
        options.rethrowErrors = true;
        options.silence = true;
        co_await applyProfileUnlocked(std::move(options), marks);
        hostedProfileApplyGeneration().markApplied();
    };
    auto locked = m_profileApplyMutex.synchronized(reapply);
    co_await locked;
}

// --- TUN authorisation ---

void SetupAction::switchTunOff() {
    m_container.notifier(patchClashConfigProvider)->update([](PatchClashConfig config) {
        config.tun.enable = false;
        return config;
    });
}

void SetupAction::setEffectiveTun(bool tun) {
    m_container.notifier(realTunEnableProvider)->setState(tun);
}

QCoro::Task<Result<bool>> SetupAction::requestAdmin(bool tun, ExecutionMarks marks) {
    bool effective = false;
    for (;;) {
        effective = m_container.read(realTunEnableProvider);
        logInfo(QStringLiteral("[NETWORK] authorization requested: tun=%1 effective=%2")
                    .arg(boolText(tun), boolText(effective)));
        if (m_applyingCount == 0 || tun == effective) {
            break;
        }
        // The new state is decided only after the application that is building or handing
        // over a configuration.
        logInfo(QStringLiteral("[NETWORK] authorization waiting for profile setup to finish"));
        auto nothing = []() -> QCoro::Task<void> { co_return; };
        auto drained = m_profileApplyMutex.synchronized(nothing);
        co_await drained;
    }
    if (tun && !effective) {
        AuthorizeCode code = AuthorizeCode::error;
        try {
            code = co_await authorizeCoreOnce();
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("[NETWORK] core authorization threw: ") + errorText(e));
        }
        if (m_container.read(realTunEnableProvider)) {
            // Another request finished the same work meanwhile.
            co_return Result<bool>::success(true);
        }
        m_tunAuthorizationFailed = code == AuthorizeCode::error;
        if (code == AuthorizeCode::error) {
            logError(QStringLiteral("[NETWORK] core authorization failed; disabling TUN fallback"));
            switchTunOff();
            setEffectiveTun(false);
            co_return Result<bool>::error(QStringLiteral("Core authorization failed"));
        }
        if (code == AuthorizeCode::success) {
            logInfo(QStringLiteral("[NETWORK] core authorization succeeded"));
            setEffectiveTun(true);
            std::exception_ptr failure;
            try {
                co_await m_hooks.restartCore(marks, false);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                logError(QStringLiteral("Unable to restart the authorized core: ") +
                         errorMessage(failure));
                setEffectiveTun(false);
                switchTunOff();
                co_return Result<bool>::error(errorMessage(failure));
            }
            if (m_container.read(coreStatusProvider) == CoreStatus::connected) {
                co_return Result<bool>::success(true);
            }
            setEffectiveTun(false);
            switchTunOff();
            co_return Result<bool>::error(
                QStringLiteral("Core restart failed after authorization"));
        }
        logInfo(QStringLiteral("[NETWORK] core authorization not required"));
    }
    setEffectiveTun(tun);
    logInfo(
        QStringLiteral("[NETWORK] effective capture state: tun=%1 systemProxy=%2")
            .arg(boolText(tun), boolText(m_container.read(networkSettingProvider).systemProxy)));
    co_return Result<bool>::success(tun);
}

QCoro::Task<AuthorizeCode> SetupAction::authorizeCoreOnce() {
    CoreAuthorizer* authorizer =
        m_options.authorizer ? m_options.authorizer : installedCoreAuthorizer();
    auto authorize = [authorizer]() -> QCoro::Task<AuthorizeCode> {
        if (!authorizer) {
            logWarning(QStringLiteral("[NETWORK] no service install is available on this system"));
            co_return AuthorizeCode::error;
        }
        co_return co_await authorizer->authorizeCore();
    };
    auto shared = m_authorization.run(authorize);
    co_return co_await shared;
}

// --- live settings ---

void SetupAction::updateConfigDebounce() {
    std::weak_ptr<bool> alive = m_alive;
    m_debouncer.call(kUpdateConfigTag, [this, alive] {
        if (const auto live = alive.lock(); !live || !*live) {
            return;
        }
        auto update = [this]() -> QCoro::Task<void> { co_await runUpdateConfig(); };
        auto guarded = [update]() -> QCoro::Task<void> { co_await globalState().safeRun(update); };
        runUnawaited(guarded());
    });
}

QCoro::Task<bool> SetupAction::coreReadyForUpdate() {
    if (!initialized()) {
        co_return false;
    }
    co_return co_await core().isInit();
}

QCoro::Task<void> SetupAction::runUpdateConfig() {
    if (!co_await coreReadyForUpdate()) {
        co_return;
    }
    const bool wanted = m_container.read(updateParamsProvider).tun.enable;
    const Result<bool> admitted = co_await requestAdmin(wanted);
    if (!admitted.isSuccess()) {
        // TUN went off, which brings its own update. The switch the user turned on flips back,
        // so say why when the rights were refused.
        if (m_tunAuthorizationFailed) {
            const AppLocalizations l = currentAppLocalizations();
            globalState().showNotifier(hostedMode() ? l.hostedGlobalNeedsAdminRefused()
                                                    : l.tunNeedsAdminRefused());
        }
        co_return;
    }
    auto update = [this, wanted]() -> QCoro::Task<void> {
        if (!co_await coreReadyForUpdate()) {
            co_return;
        }
        UpdateParams params = m_container.read(updateParamsProvider);
        // The wish changed while the authorisation ran: that change brings its own update.
        if (params.tun.enable != wanted) {
            co_return;
        }
        params.tun.enable = m_container.read(realTunEnableProvider);
        const QString answer = co_await core().updateConfig(params);
        if (answer == kCoreNotReady) {
            co_return;
        }
        m_container.notifier(checkIpNumProvider)->add();
        if (!answer.isEmpty()) {
            throw StateError(answer);
        }
    };
    auto locked = m_profileApplyMutex.synchronized(update);
    co_await locked;
}

void SetupAction::fullSetup() {
    if (skipFullSetupProfileId) {
        const int64_t skipped = *skipFullSetupProfileId;
        skipFullSetupProfileId.reset();
        if (m_container.read(currentProfileIdProvider) == skipped) {
            logInfo(QStringLiteral("skip duplicate full setup for ") + QString::number(skipped));
            return;
        }
    }
    if (!initialized()) {
        return;
    }
    m_container.notifier(delayDataSourceProvider)->setState({});
    ApplyProfileOptions options;
    options.force = true;
    applyUnawaited(std::move(options));
    m_container.notifier(logsProvider)->setState(FixedList<Log>(kFullSetupListLimit));
    m_container.notifier(requestsProvider)->setState(FixedList<TrackerInfo>(kFullSetupListLimit));
}

QCoro::Task<std::optional<QString>> SetupAction::updateMixedPort(int64_t port) {
    auto change = app::updateMixedPort(core(), mixedPortHooks(), m_profileApplyMutex, port);
    co_return co_await change;
}

// --- brand network policy ---

HostedSessionAccess SetupAction::requireHostedSession() const {
    if (m_options.hostedSession) {
        std::optional<HostedSessionAccess> access = m_options.hostedSession();
        if (!access) {
            throw StateError(QStringLiteral("Hosted session has not been initialized."));
        }
        return std::move(*access);
    }
    // Throws the same error before the session exists.
    std::shared_ptr<HostedSessionController> session = hostedSession();
    return HostedSessionAccess{
        .initialized = [session] { return session->initialized(); },
        .enforceOfflineLease = [session] { return session->enforceOfflineLease(); },
        .canUseService = [session] { return session->canUseService(); },
        .signedIn =
            [session] { return session->isAuthenticated() || session->hasSealedCredential(); },
    };
}

AppConfig SetupAction::brand() const {
    return m_options.brand ? m_options.brand() : configManager().config();
}

QCoro::Task<void> SetupAction::applyBrandNetworkPolicyBeforeStart() {
    if (!hostedMode()) {
        co_return;
    }
    if (!requireHostedSession().signedIn()) {
        co_return;
    }
    const AppConfig config = brand();
    const BrandNetwork& policy = config.network;
    if (policy.policyRevision <= 0) {
        co_return;
    }
    const int64_t stored =
        co_await m_options.preferences->getBrandNetworkPolicyRevision(config.brand.id);
    const bool defaultsApplied = stored < policy.policyRevision;
    const bool ipv6 = co_await resolveBrandIpv6(policy.ipv6Mode);
    m_container.notifier(patchClashConfigProvider)->update([ipv6](PatchClashConfig settings) {
        settings.ipv6 = ipv6;
        settings.dns.ipv6 = ipv6;
        return settings;
    });
    if (defaultsApplied) {
        co_await m_options.preferences->setBrandNetworkPolicyRevision(config.brand.id,
                                                                      policy.policyRevision);
    }
    logInfo(
        QStringLiteral("Brand network policy prepared: capture=%1, ipv6=%2, defaultsApplied=%3")
            .arg(enumName(policy.desktopCaptureMode), boolText(ipv6), boolText(defaultsApplied)));
}

QCoro::Task<bool> SetupAction::resolveBrandIpv6(BrandIpv6Mode mode) {
    if (mode == BrandIpv6Mode::disabled) {
        co_return false;
    }
    if (mode == BrandIpv6Mode::enabled) {
        co_return true;
    }
    const int64_t probeStart = now();
    // A clock that went back also counts as fresh.
    if (m_ipv6ProbeAt && m_ipv6ProbeResult && probeStart - *m_ipv6ProbeAt < kIpv6ProbeReuseMs) {
        co_return copyOf(*m_ipv6ProbeResult);
    }
    auto probe = m_options.detectIpv6 ? m_options.detectIpv6() : detectUsableIpv6();
    const bool usable = co_await probe;
    m_ipv6ProbeAt = probeStart;
    m_ipv6ProbeResult = usable;
    co_return usable;
}

// --- mode ---

void SetupAction::synchronizeHostedDesktopCaptureForMode() {
    if (!hostedMode()) {
        return;
    }
    const Mode mode = m_container.read(patchClashConfigProvider).mode;
    const bool tun = mode == Mode::global;
    const bool systemProxy = !tun;
    if (m_container.read(patchClashConfigProvider).tun.enable == tun &&
        m_container.read(networkSettingProvider).systemProxy == systemProxy) {
        return;
    }
    logInfo(QStringLiteral("[NETWORK] hosted routing capture normalized mode=%1 tun=%2 "
                           "systemProxy=%3")
                .arg(enumName(mode), boolText(tun), boolText(systemProxy)));
    m_container.notifier(patchClashConfigProvider)->update([tun](PatchClashConfig settings) {
        settings.tun.enable = tun;
        return settings;
    });
    m_container.notifier(networkSettingProvider)->update([systemProxy](NetworkProps props) {
        props.systemProxy = systemProxy;
        return props;
    });
}

void bindCoreManagerActions(CoreManagerActions& actions, SetupAction& setup) {
    actions.fullSetup = [&setup] { setup.fullSetup(); };
    actions.updateConfigDebounce = [&setup] { setup.updateConfigDebounce(); };
    actions.handleCoreInterrupted = [&setup] { setup.handleCoreInterrupted(); };
    actions.runtimeRequestGeneration = [&setup] { return setup.runtimeRequestGeneration(); };
    actions.lastRuntimeRequest = [&setup] { return setup.lastRuntimeRequest(); };
}

// --- provider ---

const Provider<std::shared_ptr<SetupAction>> setupActionProvider(
    "setupActionProvider",
    [](Ref& ref) {
        SetupActionOptions options;
        options.landingProxy = []() -> std::optional<Json> {
            try {
                Json map = hostedLandingProxy().activeConfigMap();
                return map.is_null() ? std::nullopt : std::optional<Json>(std::move(map));
            } catch (const StateError&) {
                // A program without a secret store (a test's) has no landing proxy.
                return std::nullopt;
            }
        };
        auto setup = std::make_shared<SetupAction>(ref.container(), std::move(options));
        setup->setHooks(containerSetupActionHooks(ref.container()));
        return setup;
    },
    false);

} // namespace app
