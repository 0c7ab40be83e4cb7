#pragma once

// The command object that starts and stops the client's runtime (the core's local listener, the
// 1 s poll of run time and traffic, and the profile application that puts the current
// configuration into the core), applies profiles with a staged hand-over and rollback, brings
// the TUN state in line with the user's wish, and carries live setting changes to the core.
//
// Every start and stop goes through updateStatus: start and stop operations run one at a time,
// a start joins the start already queued or running, a stop cancels that joining. Profile
// applications, live updates and port changes run one at a time under the profile-apply lock,
// which a start takes while it holds the lifecycle lock. Code that runs on behalf of an operation
// is handed the operation's ExecutionMarks and, when it comes back into updateStatus, runs inside
// that operation instead of waiting for it.

#include "common/async/async_mutex.h"
#include "common/async/completer.h"
#include "common/async/debouncer.h"
#include "common/async/single_flight.h"
#include "common/async/timer_source.h"
#include "config/brand_config.h"
#include "controller/execution_marks.h"
#include "core/config_hand_over.h"
#include "core/listener_start.h"
#include "hosted/transport/connection_verification.h"
#include "models/core.h"
#include "models/core_settings.h"
#include "models/generation.h"
#include "models/profile.h"
#include "models/runtime.h"
#include "models/state.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

class AppPath;
class CoreAuthorizer;
class CoreController;
struct CoreManagerActions;
class HostedPreferences;
class HostedSessionController;
class ProxyTransitionBarrier;
class SecureFileStore;

// What the lifecycle asks of the other actions (core, proxies, common). Start-up installs the
// actions' own operations; until then each has a plain stand-in (see setup_action.cpp).
struct SetupActionHooks {
    // Makes sure the core runs and is initialised; true when it had to restart it and the core
    // is now connected and initialised.
    std::function<QCoro::Task<bool>(ExecutionMarks)> tryStartCore;
    // Restarts the core (single flight); with restore the runtime is started again after it.
    std::function<QCoro::Task<void>(ExecutionMarks, bool restore)> restartCore;
    // The groups from the core with the given selections (the current profile's when none).
    std::function<QCoro::Task<std::vector<Group>>(
        ExecutionMarks, std::optional<OrderedMap<QString, QString>> selectedMap)>
        loadGroups;
    // Moves selections off hidden hosted nodes on freshly loaded groups; the groups to publish.
    // The caller holds the profile-apply lock.
    std::function<QCoro::Task<std::vector<Group>>(ExecutionMarks, std::vector<Group>,
                                                  std::optional<Profile> profileOverride)>
        reconcileHiddenSelectionsUnlocked;
    // The run time from startedAt(), and one poll of the core's traffic (never fails).
    std::function<void()> updateRunTime;
    std::function<QCoro::Task<void>()> updateTraffic;
    // Cancels the network check's pending debounced look.
    std::function<void()> cancelPendingNetworkCheck;
};

// What the lifecycle asks of the hosted session.
struct HostedSessionAccess {
    // Its own initialisation has ended: only then can it judge the lease.
    std::function<bool()> initialized;
    // False when the offline lease has run out (the session then signs out).
    std::function<bool()> enforceOfflineLease;
    std::function<bool()> canUseService;
    // Authenticated, or holding a sealed credential with a valid offline lease.
    std::function<bool()> signedIn;
};

struct SetupActionOptions {
    TimerSource* timers = nullptr; // the event loop's when none
    // Wall-clock milliseconds since the epoch (start time, IPv6 probe age); now when none.
    std::function<int64_t()> clock;
    // The core; the container's coreControllerProvider when none.
    CoreController* core = nullptr;
    const AppPath* paths = nullptr;            // appPath() when none
    SecureFileStore* files = nullptr;          // secureFileStore() when none
    ProxyTransitionBarrier* barrier = nullptr; // proxyTransitionBarrier() when none
    // The desktop's elevated service install; the installed one (setCoreAuthorizer) when none.
    // Without either, TUN cannot be authorised.
    CoreAuthorizer* authorizer = nullptr;
    HostedPreferences* preferences = nullptr; // a HostedPreferences on preferences() when none
    // The hosted session; none when it does not exist yet. The process-wide session when unset.
    std::function<std::optional<HostedSessionAccess>()> hostedSession;
    // Hosted mode; the hosted runtime's site switch when none.
    std::function<bool()> hostedMode;
    // The brand configuration; the configuration manager's when none.
    std::function<AppConfig()> brand;
    // The IPv6 connectivity probe; detectUsableIpv6 with its default targets when none.
    std::function<QCoro::Task<bool>()> detectIpv6;
    // The hosted landing proxy's configuration map while it is active; none when unset.
    std::function<std::optional<Json>()> landingProxy;
    // The core's external-controller secret; none leaves it empty.
    std::function<QString()> externalControllerSecret;
    // The public-address check of a verified connect; request().checkIp when none.
    std::function<QCoro::Task<Result<IpInfo>>(bool bypassAppProxy, std::optional<int> proxyPort)>
        checkIp;
};

// What applyProfile is asked to do.
struct ApplyProfileOptions {
    bool force = false;
    // Runs inside the hand-over after the core accepted the configuration and "config.yaml" was
    // written, before the groups are published (a start's listener).
    std::function<QCoro::Task<void>()> preloadInvoke;
    bool rethrowErrors = false;
    bool silence = false;
    // Applies this profile instead of the current one.
    std::optional<Profile> profileOverride;
    // The refreshed configuration must yield at least one proxy group.
    bool requireProxyGroups = false;
};

// The final configuration of a profile and its MD5; both empty without a profile id.
struct BuiltProfile {
    QString text;
    QString md5;
    // Old key names the profile holds, which the core no longer reads.
    QStringList legacyKeys;
    bool operator==(const BuiltProfile&) const = default;
};

class SetupAction {
public:
    static constexpr std::chrono::milliseconds kPollInterval{1000};
    static constexpr int64_t kIpv6ProbeReuseMs = 10'000;

    explicit SetupAction(ProviderContainer& container, SetupActionOptions options = {});
    ~SetupAction();
    SetupAction(const SetupAction&) = delete;
    SetupAction& operator=(const SetupAction&) = delete;

    void setHooks(SetupActionHooks hooks);
    // The desktop's elevated service install, once start-up has made it.

    // --- lifecycle ---

    // Starts (start true) or stops the runtime. isInit: the caller knows that the core is
    // connected and initialised. Errors of a stop, and of a start before its profile
    // application, reach the caller; a failed profile application is reported by the start.
    QCoro::Task<void> updateStatus(bool start, bool isInit = false, ExecutionMarks marks = {});
    // The last status step of attaching the core at start-up: applies the current profile
    // without starting the runtime, unless a start has already been asked for.
    QCoro::Task<void> initStatus(ExecutionMarks marks = {});
    // The core's channel dropped while connected: the runtime counts as stopped at once.
    void handleCoreInterrupted();
    // The lifecycle operation a call runs for, none outside one.
    static std::optional<int64_t> currentLifecycleId(const ExecutionMarks& marks) {
        return marks.lifecycleOperationId;
    }

    // --- profile application ---

    // Authorises the TUN wish, then applies under the profile-apply lock.
    QCoro::Task<void> applyProfile(ApplyProfileOptions options = {}, ExecutionMarks marks = {});
    // The caller holds the profile-apply lock.
    QCoro::Task<void> applyProfileUnlocked(ApplyProfileOptions options, ExecutionMarks marks = {});
    // The final configuration of a profile state with the given settings.
    QCoro::Task<BuiltProfile> getProfile(PatchClashConfig patch, SetupState setupState);
    // The final configuration of a profile for preview; "" and a notification on any error.
    QCoro::Task<QString> getProfileWithId(int64_t id);
    // A quiet apply 600 ms after the last call, not forced.
    void applyProfileDebounce();
    // Drops a pending debounced apply (a hosted sync applies by itself).
    void cancelApplyProfileDebounce();
    // An apply with all defaults on the next loop turn.
    void autoApplyProfile();
    // The hosted profile again after the network came back; errors reach the caller.
    QCoro::Task<void> reapplyHostedProfileAfterNetworkRecovery(ExecutionMarks marks = {});

    // --- TUN authorisation ---

    // Brings the effective TUN state in line with the wish; an error result (never a throw)
    // after switching TUN off both as the setting and as the effective state.
    QCoro::Task<Result<bool>> requestAdmin(bool tun, ExecutionMarks marks = {});
    // One shared elevated authorisation for concurrent callers; forgotten when it ends.
    QCoro::Task<AuthorizeCode> authorizeCoreOnce();

    // --- live settings ---

    // The live settings to the running core 600 ms after the last change.
    void updateConfigDebounce();
    // A change of the current profile: clears per-profile run-time data and applies it.
    void fullSetup();
    // The user's change of the mixed port: none on success or no change, else the dialog text.
    QCoro::Task<std::optional<QString>> updateMixedPort(int64_t port);

    // --- brand network policy ---

    QCoro::Task<void> applyBrandNetworkPolicyBeforeStart();
    // Whether the core uses IPv6 under the mode; auto probes at most once per 10 s.
    QCoro::Task<bool> resolveBrandIpv6(BrandIpv6Mode mode);

    // --- mode changes and verified connect ---

    // Normalises the hosted desktop's capture switches to the routing mode.
    void synchronizeHostedDesktopCaptureForMode();
    // Writes the routing mode; in hosted mode global waits for GLOBAL to point at a node the
    // user may see. Returns at once.
    void changeMode(Mode mode);
    // The hosted desktop's routing switch: the mode and the capture pair (TUN for global, the
    // system proxy otherwise); false when refused or superseded.
    QCoro::Task<bool> changeDesktopRoutingMode(Mode mode);
    // Points GLOBAL at a visible node and writes global; false when there is nothing to switch
    // to, the switch failed, or a later mode change superseded generation.
    QCoro::Task<bool> changeToHostedGlobalMode(int64_t generation);

    // Starts the runtime and proves that device traffic leaves through the selected proxy; on
    // failure stops it again and fails with ConnectionVerificationException. Presses during an
    // attempt share it; nothing happens while the runtime already runs.
    QCoro::Task<void> connectAndVerify();
    // The proof alone, for a runtime that has just started.
    QCoro::Task<void> verifyConnectionCapture(bool tunRequested);
    QCoro::Task<Result<IpInfo>> checkIpForConnection(bool bypassAppProxy,
                                                     std::optional<int> proxyPort);
    // Asks the screens for a fresh address check when none is known or running.
    void tryCheckIp();

    static constexpr std::chrono::milliseconds kConfirmLimit{10000};
    static constexpr std::chrono::milliseconds kProbeLimit{15000};
    static constexpr std::chrono::milliseconds kTrafficReadLimit{3000};
    static constexpr int kTrafficReads = 8;
    static constexpr std::chrono::milliseconds kTrafficReadPause{250};

    // --- state read and written by the other actions ---

    // Profile applications, live updates, port changes, hosted syncs, node refreshes and
    // hidden-node reconciliation take this one at a time.
    AsyncMutex& profileApplyMutex() { return m_profileApplyMutex; }
    AsyncMutex& runtimeLifecycleMutex() { return m_runtimeLifecycleMutex; }

    bool hasPollTimer() const { return m_pollTimer.has_value(); }
    // Wall-clock milliseconds since the epoch of the first start; none while stopped.
    std::optional<int64_t> startedAt() const { return m_startedAt; }
    std::optional<int64_t> skipFullSetupProfileId;
    int64_t modeGeneration = 0;
    std::optional<int64_t> ipv6ProbeAt() const { return m_ipv6ProbeAt; }
    std::optional<bool> ipv6ProbeResult() const { return m_ipv6ProbeResult; }
    int64_t applyingCount() const { return m_applyingCount; }
    bool startInProgress() const { return m_startInProgress; }
    int64_t lifecycleOperationCounter() const { return m_lifecycleOperationCounter; }
    bool runtimeActive() const { return m_runtimeActive; }
    bool hasActiveStartRequest() const { return m_activeStartRequest.has_value(); }
    // The verified connect in flight (kept by the connect command).
    std::optional<Completer<>> verifiedConnectTask;
    int64_t pendingStartRequests() const { return m_pendingStartRequests; }
    int64_t runtimeRequestGeneration() const { return m_runtimeRequestGeneration; }
    std::optional<bool> lastRuntimeRequest() const { return m_lastRuntimeRequest; }

    ProviderContainer& container() const { return m_container; }
    CoreController& core() const;
    TimerSource& timers() const { return m_timers; }

private:
    QCoro::Task<void> connectAndVerifyUnlocked();
    QCoro::Task<void> runVerifiedConnect(Completer<> done, uint64_t serial);
    QCoro::Task<void> confirmSelectedProxy(QString groupName, GroupType type, QString proxyName);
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
    MixedPortHooks mixedPortHooks();
    bool initialized() const;
    bool hostedMode() const;

    QCoro::Task<void> setupConfig(ApplyProfileOptions options, ExecutionMarks marks);
    QCoro::Task<void> handOver(ConfigHandOver input, Profile profile, ExecutionMarks marks);
    // The user's profile handed over; when the core cannot list its proxies in time, the
    // profile the core runs again is made current again and the user told why.
    QCoro::Task<void> handOverChosen(ConfigHandOver input, Profile profile, ExecutionMarks marks);
    SetupParams setupParams(const std::optional<Profile>& profile) const;
    void applyUnawaited(ApplyProfileOptions options);
    QCoro::Task<bool> coreReadyForUpdate();
    QCoro::Task<void> runUpdateConfig();
    void switchTunOff();
    void setEffectiveTun(bool tun);
    AppConfig brand() const;
    // The hosted session; StateError "Hosted session has not been initialized." without one.
    HostedSessionAccess requireHostedSession() const;
    int64_t now() const;

    ProviderContainer& m_container;
    SetupActionOptions m_options;
    SetupActionHooks m_hooks;
    TimerSource& m_timers;
    Debouncer m_debouncer;
    std::unique_ptr<HostedPreferences> m_ownPreferences;

    AsyncMutex m_runtimeLifecycleMutex;
    AsyncMutex m_profileApplyMutex;
    SingleFlight<AuthorizeCode> m_authorization;

    std::optional<TimerSource::TimerId> m_pollTimer;
    std::optional<int64_t> m_startedAt;
    // The profile whose configuration the core last took.
    std::optional<int64_t> m_appliedProfileId;
    std::optional<int64_t> m_ipv6ProbeAt;
    std::optional<bool> m_ipv6ProbeResult;
    int64_t m_applyingCount = 0;
    // The last TUN authorisation could not install the helper (refused or not asked).
    bool m_tunAuthorizationFailed = false;
    bool m_startInProgress = false;
    int64_t m_lifecycleOperationCounter = 0;
    bool m_runtimeActive = false;
    std::optional<Completer<>> m_activeStartRequest;
    uint64_t m_activeStartSerial = 0;
    uint64_t m_startRequestSerial = 0;
    uint64_t m_verifiedConnectSerial = 0;
    int64_t m_pendingStartRequests = 0;
    int64_t m_runtimeRequestGeneration = 0;
    std::optional<bool> m_lastRuntimeRequest;
    // Timers and coroutines that outlive the action check this.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The container's one SetupAction, created at first use and kept as long as the container.
extern const Provider<std::shared_ptr<SetupAction>> setupActionProvider;

// What a mode switch carries over: the given selection when some member of group bears exactly
// that name; none otherwise.
std::optional<QString> modeSwitchProxySelection(const std::optional<QString>& selection,
                                                const Group& group);

// Gives the core manager the lifecycle's side of its watches and of its crash recovery (the
// restart itself is the core action's); setup must outlive the manager.
void bindCoreManagerActions(CoreManagerActions& actions, SetupAction& setup);

} // namespace app
