#pragma once

// The application root's controller: what runs after the first frame (landing proxy, attach,
// session start-up, update check, the first page and its notice, deep links), the hosted
// session's offline lease, the background profile upkeep (hosted sync, node visibility, network
// recovery, automatic profile updates), the authentication gate's choice and the shutdown. It
// reaches the session, the actions and the screens' prompts through the interfaces of
// RootServices (controller/root_services.h), so that each is the real one in the client and a
// recording one in tests.

#include "common/async/async_mutex.h"
#include "common/async/timer_source.h"
#include "controller/root_services.h"
#include "hosted/discovery/api_discovery.h"
#include "hosted/orlest/orlest_directory.h"
#include "hosted/session/hosted_client_update.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/connectivity_recovery.h"
#include "models/state.h"
#include "providers/container.h"

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

// The screen the hosted authentication gate shows.
enum class GateScreen { loading, identifier, home, signIn };

struct GateInputs {
    bool orlestEdition = false;
    bool identifierInitialized = false;
    // The identifier is ready and has a selected service.
    bool identifierReady = false;
    // The process's session; none is a StateError "Hosted session has not been initialized.".
    const HostedSessionController* session = nullptr;
};

// The gate's choice: the identifier entry (Orlest edition) until a service is selected; loading
// until the session has initialised; the home page for an authenticated session or a sealed
// credential with a valid lease; the sign-in screen otherwise.
GateScreen hostedGateScreen(const GateInputs& inputs);

// The notification of a discovery failure kind.
QString hostedDiscoveryFailureText(HostedDiscoveryFailureKind kind);

class ApplicationRoot : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSessionStartLimit{25'000};
    static constexpr std::chrono::milliseconds kAttachWait{3'000};
    static constexpr std::chrono::milliseconds kRenewalSignedOut{900'000};
    static constexpr std::chrono::milliseconds kRenewalWithAccount{21'600'000};
    static constexpr std::chrono::milliseconds kAutoUpdatePeriod{1'200'000};
    static constexpr int kNavigatorRounds = 40;
    static constexpr std::chrono::milliseconds kNavigatorRound{50};

    ApplicationRoot(ProviderContainer& container, RootServices services);
    ~ApplicationRoot() override;

    // Binds the session (hosted mode) and the node-visibility changes. Fails with the state
    // error when hosted mode has no session.
    void initState();
    // After the first frame; never fails.
    QCoro::Task<void> initializeAfterFirstFrame();
    // Stops everything, in order, and ends with the exit.
    QCoro::Task<void> dispose();
    bool mounted() const { return m_mounted; }

    // The gate's choice now.
    GateScreen gateScreen() const;

    // Turns the chosen service into the hosted runtime's settings, a new session and a started
    // one; a second request while one runs is dropped. Never fails: a failure resets the
    // selection and says so.
    QCoro::Task<void> activateOrlestService(OrlestServiceProfile profile);
    bool activatingOrlestService() const { return m_activatingOrlestService; }

    // --- connectivity and lifecycle ---
    void onConnectivityChanged(const std::vector<HostedLinkKind>& links);
    void onResumed();

    // --- hosted session (lease, sign-in, update) ---
    QCoro::Task<std::optional<HostedDiscoveryFailureKind>>
    initializeHostedSession(bool refreshDiscovery = true);
    QCoro::Task<void> attachHostedCoreBestEffort();
    // The session's start with the core's attachment beside it, waited for at most 3 s.
    QCoro::Task<std::optional<HostedDiscoveryFailureKind>>
    startHostedSessionAttaching(bool refreshDiscovery);
    QCoro::Task<void> checkHostedUpdate();
    QCoro::Task<void> handleHostedAuthenticated();
    void bindHostedSessionListeners(std::shared_ptr<HostedSessionController> session);
    void scheduleHostedOfflineLeaseTimers(
        std::optional<std::chrono::milliseconds> renewalDelay = std::nullopt);
    QCoro::Task<void> renewHostedOfflineLease();
    QCoro::Task<void> enforceHostedOfflineLeaseExpiry();

    // --- upkeep ---
    QCoro::Task<bool> syncHostedProfile();
    bool hasUsableCachedHostedNodes() const;
    void onNodeVisibilityChanged();
    QCoro::Task<void> recoverHostedProfileAfterNetworkChange(int64_t generation);

    // For tests: the lease timers' delays when set, and the auto-update timer.
    std::optional<std::chrono::milliseconds> leaseExpiryDelay() const { return m_expiryDelay; }
    std::optional<std::chrono::milliseconds> leaseRenewalDelay() const { return m_renewalDelay; }
    bool autoUpdateScheduled() const { return m_autoUpdateTimer.has_value(); }
    bool linksListening() const { return m_linksListening; }

signals:
    // The gate's inputs changed (the session or the identifier).
    void gateChanged();

private:
    bool hosted() const;
    std::shared_ptr<HostedSessionController> session() const;
    TimerSource& timers() const { return *m_timers; }
    void cancelTimer(std::optional<TimerSource::TimerId>& timer);
    void notify(const QString& text);
    QCoro::Task<bool> waitForNavigatorContext();
    QCoro::Task<void> handleHostedRuntimeApplied();
    void handleHostedOfflineLeaseExpiry();
    void setPage(PageLabel page);
    void startSync();
    QCoro::Task<void> publishHostedNodeVisibility(int64_t generation);
    void autoUpdateProfilesTask();
    void initLink();

    ProviderContainer& m_container;
    RootServices m_services;
    RootSessionServices& m_sessions;
    OrlestServices& m_orlest;
    RootActions& m_actions;
    RootScreens& m_screens;
    TimerSource* m_timers;
    bool m_mounted = true;

    std::optional<TimerSource::TimerId> m_autoUpdateTimer;
    std::optional<TimerSource::TimerId> m_visibilityPublishTimer;
    std::optional<TimerSource::TimerId> m_leaseExpiryTimer;
    std::optional<TimerSource::TimerId> m_leaseRenewalTimer;
    std::optional<int64_t> m_scheduledLeaseExpiry;
    std::optional<std::chrono::milliseconds> m_expiryDelay;
    std::optional<std::chrono::milliseconds> m_renewalDelay;
    std::optional<Broadcast<HostedNodeVisibility>::Subscription> m_nodeVisibilitySubscription;
    std::shared_ptr<HostedSessionController> m_boundSession;
    int m_sessionListener = 0;
    int64_t m_visibilityGeneration = 0;
    std::unique_ptr<HostedConnectivityRecoveryCoordinator> m_connectivityRecovery;
    AsyncMutex m_hostedMutex;
    AsyncMutex m_visibilityMutex;
    bool m_lastVpnActive = false;
    bool m_hostedSyncRunning = false;
    bool m_enforcingLeaseExpiry = false;
    bool m_renewingLease = false;
    bool m_linksListening = false;
    bool m_activatingOrlestService = false;
    // Coroutines and timers that outlive the root find it gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app
