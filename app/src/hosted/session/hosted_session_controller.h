#pragma once

// The one account session of hosted mode: the panel's credential with its offline lease, the
// account data the screens show, restore after a restart from the secret store, sign-in and the
// account operations, each with its busy flag and error text. Runs on the UI thread.

#include "common/async/async_mutex.h"
#include "common/async/single_flight.h"
#include "common/async/timer_source.h"
#include "hosted/panel/hosted_commerce_records.h"
#include "hosted/panel/hosted_records.h"
#include "hosted/panel/v2board_api.h"
#include "hosted/session/hosted_credential_stores.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace app {

enum class HostedServiceAccessStatus {
    active,
    unavailable,
    unauthenticated,
    banned,
    noPlan,
    expired,
    depleted
};
// "HostedServiceAccessStatus.<name>".
QString toString(HostedServiceAccessStatus status);

class HostedSessionController {
public:
    struct Inputs {
        std::shared_ptr<V2BoardApi> api;
        std::function<QString()> currentApiBaseUrl;
        std::function<bool(const QString&)> isTrustedApiBaseUrl;
        std::function<QCoro::Task<void>()> clearDashboardCache;
        std::shared_ptr<HostedCredentialStore> credentialStore;
        std::shared_ptr<HostedLoginCredentialStore> loginCredentialStore;
        // Built over a new createHostedValueStorage() when absent.
        std::shared_ptr<HostedAccountSnapshotStore> accountSnapshotStore;
        // A file in the client's data folder when absent.
        std::shared_ptr<HostedSignOutMarker> signOutMarker;
        std::chrono::milliseconds offlineLeaseDuration{0};
        // The local wall clock in milliseconds since the epoch; the system clock when empty.
        std::function<int64_t()> nowMilliseconds;
        TimerSource* timers = nullptr; // the event loop's when null
        // Refreshes API discovery before a node synchronisation; failures are ignored.
        std::function<QCoro::Task<void>()> refreshDiscovery;
    };

    // ArgumentError "offlineLeaseDuration" "must be greater than zero" for a lease not positive.
    explicit HostedSessionController(Inputs inputs);
    ~HostedSessionController();
    HostedSessionController(const HostedSessionController&) = delete;
    HostedSessionController& operator=(const HostedSessionController&) = delete;

    // Change notification: every change a screen can see ends in a call of the listeners.
    int addListener(std::function<void()> listener);
    void removeListener(int id);

    // --- session (restore, refresh, lease, sign-out) ---
    QCoro::Task<void> initialize();
    QCoro::Task<bool> retryInitialize();
    QCoro::Task<bool> retryRestoreTrustedCredential();
    QCoro::Task<bool> refresh();
    // Ends the session. When the stored credential cannot be deleted, everything else is cleared,
    // a sign-out marker keeps the next start from restoring it, and the store's error is thrown.
    QCoro::Task<void> logout();
    void dispose();
    QCoro::Task<bool> renewLeaseFromAccount();
    bool enforceOfflineLease();
    std::optional<int64_t> offlineLeaseExpiresAt() const; // milliseconds since the epoch

    bool isAuthenticated() const;
    bool hasSealedCredential() const;
    // The session's own panel client, for the screens' calls with authData().
    const std::shared_ptr<V2BoardApi>& api() const { return m_in.api; }
    std::optional<QString> authData() const;
    HostedServiceAccessStatus serviceAccessStatus() const;
    bool canUseService() const;

    // Runs action with a freshly fetched subscription URL and gives its result.
    template <class Action>
    auto useFreshSubscriptionUrl(Action action) -> std::invoke_result_t<Action, QString> {
        const QString url = co_await refreshSubscriptionUrlSingleFlight();
        co_return co_await action(url);
    }
    template <class Action>
    auto useFreshSubscriptionUrlForNodeSync(Action action)
        -> std::invoke_result_t<Action, QString> {
        co_await refreshDiscoveryQuietly();
        const QString url = co_await refreshSubscriptionUrlSingleFlight();
        co_return co_await action(url);
    }
    void setExternalErrorMessage(const QString& text);

    // --- account operations ---
    QCoro::Task<bool> login(QString email, QString password);
    QCoro::Task<bool> registerAccount(QString email, QString emailCode, QString inviteCode,
                                      QString password);
    QCoro::Task<bool> sendEmailVerification(QString email, bool forReset);
    QCoro::Task<bool> resetPassword(QString email, QString emailCode, QString password);
    QList<HostedLoginCredential> savedLoginCredentials() const { return m_savedLogins; }
    QCoro::Task<void> removeSavedLoginCredential(HostedLoginCredential login);
    QCoro::Task<bool> refreshPlans();
    QCoro::Task<bool> refreshInvite();
    QCoro::Task<bool> refreshNotices();
    QCoro::Task<bool> refreshTickets();
    QCoro::Task<bool> refreshCommissionRecords(int64_t current = 1, int64_t pageSize = 10);
    QCoro::Task<bool> withdrawCommission(QString account, QString method);
    QCoro::Task<bool> transferCommission(int64_t amount);
    QCoro::Task<bool> createInviteCode();
    QCoro::Task<bool> createTicket(int64_t level, QString message, QString subject);

    // --- readable state ---
    const std::optional<HostedGuestConfig>& guestConfig() const { return m_guestConfig; }
    const std::optional<HostedAccount>& account() const { return m_account; }
    const std::optional<HostedSubscription>& subscription() const { return m_subscription; }
    // The subscription this device last saw for the restored session: what the account surfaces
    // show while the panel cannot be reached. None after a sign-out.
    const std::optional<HostedSubscription>& lastKnownSubscription() const {
        return m_lastKnownSubscription;
    }
    const QList<HostedPlan>& plans() const { return m_plans; }
    const HostedUserConfig& userConfig() const { return m_userConfig; }
    const QList<HostedNotice>& notices() const { return m_notices; }
    const QList<HostedTicket>& tickets() const { return m_tickets; }
    const HostedInviteOverview& inviteOverview() const { return m_inviteOverview; }
    const HostedCommissionPage& commissionPage() const { return m_commissionPage; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::optional<QString>& loginDiagnostics() const { return m_loginDiagnostics; }
    const std::optional<QString>& loginFailureReference() const { return m_loginFailureReference; }
    const std::optional<QString>& plansErrorMessage() const { return m_plansErrorMessage; }
    const std::optional<QString>& noticesErrorMessage() const { return m_noticesErrorMessage; }
    const std::optional<QString>& ticketsErrorMessage() const { return m_ticketsErrorMessage; }
    const std::optional<QString>& inviteErrorMessage() const { return m_inviteErrorMessage; }
    bool credentialSealed() const { return m_credentialSealed; }
    std::optional<int64_t> offlineLeaseStartedAt() const { return m_offlineLeaseStartedAt; }
    bool leaseExpired() const { return m_leaseExpired; }
    bool initialized() const { return m_initialized; }
    bool credentialStoreUnavailable() const { return m_credentialStoreUnavailable; }
    bool busy() const { return m_busy; }
    bool loginCredentialsRejected() const { return m_loginCredentialsRejected; }
    bool plansBusy() const { return m_plansBusy; }
    bool noticesBusy() const { return m_noticesBusy; }
    bool ticketsBusy() const { return m_ticketsBusy; }
    bool inviteBusy() const { return m_inviteBusy; }
    bool commissionBusy() const { return m_commissionBusy; }

    // The rules, open for their tests. A base URL in its one written form
    // (normalizeHostedHttpsUrl); FormatError for any other text.
    static QString normalizeBaseUrl(const QString& text);
    bool isCredentialShapeValid(const HostedCredential& credential) const;
    static QString messageFor(std::exception_ptr error);
    static bool isSuspendedAccountError(std::exception_ptr error);
    static bool isLoginCredentialsError(std::exception_ptr error);
    static QString loginErrorMessage(std::exception_ptr error);
    static bool isTransientLoginValidationError(std::exception_ptr error);
    static QString loginFailureReferenceAt(int64_t epochMilliseconds);

private:
    int64_t now() const;
    TimerSource& timers() const;
    void notify();
    void setBusy(bool busy);
    bool isTrusted(const QString& url) const;
    QString currentOrigin() const;
    bool hasRetainedCredential() const;
    bool hasValidOfflineLease() const;
    bool offlineLeaseDeadlinePassed() const;
    bool sameCredential(const HostedCredential& noted) const;

    QCoro::Task<void> initializeSteps();
    QCoro::Task<void> loadGuestConfig();
    QCoro::Task<void> loadSavedLoginCredentials();
    QCoro::Task<HostedCredential> migrateLegacyOfflineLease(HostedCredential credential);
    void restoreOfflineLease(const HostedCredential& credential);
    // Takes a stored credential of a trusted origin and confirms it with the panel; bounded puts
    // the start-up time limit on that check.
    QCoro::Task<void> adoptTrustedCredential(HostedCredential credential, bool deadlinePassed,
                                             bool bounded);
    QCoro::Task<bool> tryMigrateSealedCredential();
    QCoro::Task<void> refreshAccountData(bool logoutOnUnauthorized);
    QCoro::Task<void> refreshAccountDataSingleFlight(bool logoutOnUnauthorized);
    QCoro::Task<void> renewOfflineLease(std::optional<uint64_t> expectedGeneration);
    QCoro::Task<void> saveAccountSnapshot(HostedCredential credential);
    // Everything is cleared whatever fails; a credential store that could not be cleared leaves
    // the sign-out marker set and its error here.
    struct Cleared {
        std::exception_ptr credentialFailure;
    };
    QCoro::Task<Cleared> clearLocalSession(bool leaseExpired = false);
    // The sign-out the session makes by itself when the panel refuses its credential: a store
    // that could not be cleared has been logged and marked, and the caller goes on.
    QCoro::Task<void> logoutRefusedCredential();
    // True when an earlier sign-out could not delete the credential: it is deleted now (and the
    // marker taken away once that worked) and nothing is restored.
    QCoro::Task<bool> finishEarlierSignOut();
    QCoro::Task<void> clearSignOutMarker();
    QCoro::Task<QString> refreshSubscriptionUrl();
    QCoro::Task<QString> refreshSubscriptionUrlSingleFlight();
    QCoro::Task<void> refreshDiscoveryQuietly();
    template <class T>
    QCoro::Task<T> limited(QCoro::Task<T> task, std::chrono::milliseconds limit);

    QCoro::Task<bool> authenticate(std::function<QCoro::Task<HostedAuthData>()> action,
                                   QString email, QString password, bool credentialsLogin);
    QCoro::Task<bool> runAction(std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> rememberLoginCredential(QString email, QString password);
    QList<HostedLoginCredential>
    loginsOfCurrentOrigin(const QList<HostedLoginCredential>& all) const;
    // The shared pattern of the list refreshes and their commands.
    QCoro::Task<bool>
    runListOperation(bool HostedSessionController::*busyFlag,
                     std::optional<QString> HostedSessionController::*errorField,
                     std::function<QCoro::Task<std::function<void()>>(QString)> work,
                     bool rawApiMessage = false);

    Inputs m_in;
    std::shared_ptr<HostedAccountSnapshotStore> m_snapshotStore;

    std::optional<HostedGuestConfig> m_guestConfig;
    std::optional<HostedAccount> m_account;
    std::optional<HostedSubscription> m_subscription;
    QList<HostedPlan> m_plans;
    HostedUserConfig m_userConfig;
    QList<HostedNotice> m_notices;
    QList<HostedTicket> m_tickets;
    HostedInviteOverview m_inviteOverview;
    HostedCommissionPage m_commissionPage;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_loginDiagnostics;
    std::optional<QString> m_loginFailureReference;
    std::optional<QString> m_plansErrorMessage;
    std::optional<QString> m_noticesErrorMessage;
    std::optional<QString> m_ticketsErrorMessage;
    std::optional<QString> m_inviteErrorMessage;
    std::optional<HostedCredential> m_credential;
    QList<HostedLoginCredential> m_savedLogins;
    bool m_credentialSealed = false;
    std::optional<int64_t> m_offlineLeaseStartedAt;
    std::optional<HostedSubscription> m_lastKnownSubscription;
    bool m_leaseExpired = false;
    bool m_initialized = false;
    bool m_credentialStoreUnavailable = false;
    bool m_busy = false;
    bool m_loginCredentialsRejected = false;
    bool m_plansBusy = false;
    bool m_noticesBusy = false;
    bool m_ticketsBusy = false;
    bool m_inviteBusy = false;
    bool m_commissionBusy = false;
    SingleFlight<void> m_accountRefreshFlight;
    SingleFlight<QString> m_subscriptionUrlFlight;
    uint64_t m_generation = 0;
    bool m_disposed = false;
    AsyncMutex m_mutex;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::map<int, std::function<void()>> m_listeners;
    int m_nextListener = 0;
};

// Builds the process-wide session (disposing an earlier one) and gives it.
std::shared_ptr<HostedSessionController>
prepareHostedSession(HostedSessionController::Inputs inputs);
// The process-wide session; StateError "Hosted session has not been initialized." before.
std::shared_ptr<HostedSessionController> hostedSession();

} // namespace app
