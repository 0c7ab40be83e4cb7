/*
 * Runs the hosted panel session: it restores a stored credential, refreshes account data, keeps a
 * time-limited offline lease and signs out. At start-up a stored credential is adopted when its
 * URL is trusted; otherwise it is sealed while its lease lasts, or dropped. A successful refresh
 * takes over the account data, saves a snapshot and renews the lease, whose start is also the
 * stored validation time. Sign-out, clearing and disposal raise m_generation, and steps that
 * waited for an answer compare it before they change the session. One controller is current for
 * the process; preparing another disposes the old one and tells the watchers.
 */
#include "hosted/session/hosted_session_controller.h"
#include "hosted/session/hosted_session_watch.h"

#include "common/async/future.h"
#include "common/log/log.h"
#include "core/user_error_message.h"
#include "hosted/panel/hosted_api_errors.h"
#include "hosted/panel/panel_message_patterns.h"
#include "hosted/site/hosted_site_config.h"
#include "l10n/l10n.h"

#include <QUrl>
#include <array>
#include <vector>

namespace app {

namespace {

// Bounds the start-up reads of the saved logins and of the credential, three seconds each, so that
// a read which hangs ends in a timeout error.
constexpr std::chrono::milliseconds kStoreReadLimit{3000};
constexpr std::chrono::milliseconds kAccountRefreshLimit{20000};
// Five minutes in milliseconds. A validation time may lie this far ahead of the clock, so a clock
// that was set back a little does not void the credential.
constexpr int64_t kFutureValidationTolerance = 300000;

std::shared_ptr<HostedSessionController>& processSession() {
    static std::shared_ptr<HostedSessionController> session;
    return session;
}

using SessionWatchers =
    std::map<int, std::function<void(const std::shared_ptr<HostedSessionController>&)>>;
// The map is ordered by id and ids count up, so watchers are called in the order in which they
// registered.
SessionWatchers& sessionWatchers() {
    static SessionWatchers watchers;
    return watchers;
}

// An empty result means that the failure was of another type, which the classifiers below use to
// tell API answers from everything else.
std::optional<HostedApiException> apiError(std::exception_ptr error) {
    std::optional<HostedApiException> holder;
    errorAs<HostedApiException>(error, holder);
    return holder;
}

// A plain, case-sensitive substring test: callers lower-case the text first. An empty needle would
// match every text, so the lists must not hold one.
template <class Needles>
bool containsAnyOf(const QString& text, const Needles& needles) {
    for (const char* needle : needles) {
        if (text.contains(QString::fromUtf8(needle))) {
            return true;
        }
    }
    return false;
}

bool isUnregisteredLoginMessage(const QString& text) {
    return containsAnyOf(text, panel_patterns::kUnregistered);
}

bool isPasswordSpecificLoginMessage(const QString& text) {
    // These general phrases are ruled out first. "incorrect email or password" holds both
    // "password" and "incorrect", so the next test would blame the password alone.
    if (containsAnyOf(text, std::array{"incorrect email or password", "invalid credentials",
                                       "invalid login"})) {
        return false;
    }
    // Both parts are needed: "wrong password" matches, while "password required" goes on to the
    // last list.
    if (text.contains(u"password") &&
        containsAnyOf(text, std::array{"incorrect", "wrong", "invalid", "mismatch", "error"})) {
        return true;
    }
    return containsAnyOf(text, panel_patterns::kWrongPasswordChinese);
}

// One of the client's own sign-in failures, already in the user's language.
bool ownLoginMessage(const QString& message) {
    return message == hosted_messages::notRegistered() ||
           message == hosted_messages::wrongPassword() ||
           message == hosted_messages::wrongCredentials();
}

// Runs a task that nobody waits for, keeping its failure out of the event loop.
template <class T>
QCoro::Task<void> detached(QCoro::Task<T> task) {
    // The task is a parameter and lives in this coroutine's frame until it has finished. QCoro
    // starts a coroutine at once, so callers may drop the task that this one returns.
    try {
        co_await task;
    } catch (const std::exception&) {
        logInfo(QStringLiteral("Hosted background step failed."));
    }
}

} // namespace

QString toString(HostedServiceAccessStatus status) {
    // The enum value is the index, so the names must keep the enum's order and a new status needs
    // its name at the same place.
    static const char* const names[] = {"active", "unavailable", "unauthenticated", "banned",
                                        "noPlan", "expired",     "depleted"};
    return QStringLiteral("HostedServiceAccessStatus.") +
           QString::fromLatin1(names[static_cast<int>(status)]);
}

HostedSessionController::HostedSessionController(Inputs inputs)
    : m_in(std::move(inputs)) {
    // A lease of zero length would be over the moment it starts, so no credential could count as
    // authenticated.
    if (m_in.offlineLeaseDuration <= std::chrono::milliseconds(0)) {
        throw ArgumentError(
            QStringLiteral("Invalid argument (offlineLeaseDuration): must be greater than zero"));
    }
    // The snapshot store and the marker get defaults here and are used later without a null check.
    // The credential store, the API and the function for the current URL get none and must be
    // supplied.
    m_snapshotStore =
        m_in.accountSnapshotStore
            ? m_in.accountSnapshotStore
            : std::make_shared<SecureHostedAccountSnapshotStore>(createHostedValueStorage());
    if (!m_in.signOutMarker) {
        m_in.signOutMarker = std::make_shared<FileHostedSignOutMarker>();
    }
}

// Work that nobody waits for may outlast the controller. It holds its own pointer to this flag and
// learns from it that the members are gone.
HostedSessionController::~HostedSessionController() {
    *m_alive = false;
}

int HostedSessionController::addListener(std::function<void()> listener) {
    // Ids are not reused, so an old id cannot remove a listener that was added later.
    const int id = ++m_nextListener;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void HostedSessionController::removeListener(int id) {
    m_listeners.erase(id);
}

void HostedSessionController::notify() {
    if (m_disposed) {
        return;
    }
    // Listeners may add or remove listeners while they are called. The copy keeps the loop valid,
    // the lookup skips those removed meanwhile, and new ones are first called at the next
    // notification.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) {
        if (m_listeners.count(id)) {
            listener();
        }
    }
}

void HostedSessionController::setBusy(bool busy) {
    if (m_disposed) {
        return;
    }
    // Listeners are told even when the value stays the same, so callers set their results first
    // and let the release of the flag announce them.
    m_busy = busy;
    notify();
}

int64_t HostedSessionController::now() const {
    // Wall-clock time is needed, because the start of the lease is stored and compared again in a
    // later run.
    return m_in.nowMilliseconds ? m_in.nowMilliseconds() : QDateTime::currentMSecsSinceEpoch();
}

TimerSource& HostedSessionController::timers() const {
    return m_in.timers ? *m_in.timers : systemTimerSource();
}

template <class T>
QCoro::Task<T> HostedSessionController::limited(QCoro::Task<T> task,
                                                std::chrono::milliseconds limit) {
    // The handler throws instead of returning a substitute, so the waiting caller gets a
    // TimeoutError when the limit is reached.
    std::function<T()> onTimeout = []() -> T {
        throw TimeoutError(QStringLiteral("The operation timed out."));
    };
    std::function<void()> onLast = [] {};
    co_return co_await withTimeout<T>(std::move(task), onLast, onTimeout, limit, timers());
}

QString HostedSessionController::normalizeBaseUrl(const QString& text) {
    // The single written form allows URLs to be compared as plain strings, as refreshAccountData
    // does with the current origin.
    if (auto url = normalizeHostedHttpsUrl(text)) {
        return std::move(*url);
    }
    throw FormatError(QStringLiteral("Invalid API base URL."));
}

bool HostedSessionController::isTrusted(const QString& url) const {
    // Without a check function the answer is false for each URL, so a restored credential ends up
    // sealed or dropped instead of being used.
    return m_in.isTrustedApiBaseUrl && m_in.isTrustedApiBaseUrl(url);
}

QString HostedSessionController::currentOrigin() const {
    return normalizeBaseUrl(m_in.currentApiBaseUrl());
}

bool HostedSessionController::hasRetainedCredential() const {
    // A sealed credential is not held in m_credential but stays in the store, so the flag has to
    // count beside it.
    return (m_credential && !m_credential->authData.isEmpty()) || m_credentialSealed;
}

std::optional<int64_t> HostedSessionController::offlineLeaseExpiresAt() const {
    if (!m_offlineLeaseStartedAt) {
        return std::nullopt;
    }
    // With a start at 1000000 and a lease of one hour, 3600000 ms, this gives 4600000, and the
    // last valid millisecond is 4599999.
    return *m_offlineLeaseStartedAt + m_in.offlineLeaseDuration.count();
}

bool HostedSessionController::hasValidOfflineLease() const {
    const auto expires = offlineLeaseExpiresAt();
    // The flag overrules the times, so a lease that was found to be over does not come back when
    // the clock is set back.
    return !m_leaseExpired && hasRetainedCredential() && expires && now() < *expires;
}

bool HostedSessionController::offlineLeaseDeadlinePassed() const {
    const auto expires = offlineLeaseExpiresAt();
    // This is not the plain opposite of hasValidOfflineLease: it asks for no credential, so the
    // restore steps can use it before one is adopted. A missing lease counts as passed.
    return !expires || now() >= *expires;
}

bool HostedSessionController::isAuthenticated() const {
    return m_credential && !m_credential->authData.isEmpty() && hasValidOfflineLease();
}

bool HostedSessionController::hasSealedCredential() const {
    return m_credentialSealed && hasValidOfflineLease();
}

std::optional<QString> HostedSessionController::authData() const {
    // Once the lease is over the auth data is withheld, even while m_credential still holds it.
    return isAuthenticated() ? std::optional(m_credential->authData) : std::nullopt;
}

bool HostedSessionController::sameCredential(const HostedCredential& noted) const {
    // The validation time is left out because renewing the lease changes it without changing who
    // is signed in.
    return m_credential && m_credential->authData == noted.authData &&
           m_credential->apiBaseUrl == noted.apiBaseUrl;
}

HostedServiceAccessStatus HostedSessionController::serviceAccessStatus() const {
    using S = HostedServiceAccessStatus;
    // The order of the tests decides which reason is reported when several hold: banned comes
    // before a missing plan, that before expiry, and expiry before used-up traffic.
    if (!isAuthenticated()) {
        return m_credentialSealed && hasValidOfflineLease() ? S::unavailable : S::unauthenticated;
    }
    if (!m_account) {
        return S::unavailable;
    }
    if (m_account->banned) {
        return S::banned;
    }
    if (m_account->planId < 1) {
        return S::noPlan;
    }
    if (!m_subscription) {
        return S::unavailable;
    }
    // The subscription's expiry, in seconds, wins when it is at least 1; otherwise the account's
    // is used. If that is also below 1, no expiry is applied.
    const int64_t expiry =
        m_subscription->expiredAt < 1 ? m_account->expiredAt : m_subscription->expiredAt;
    // An expiry too far ahead to count in milliseconds (a saturated "never") has not passed.
    constexpr int64_t kLastMillisecondSecond = std::numeric_limits<int64_t>::max() / 1000;
    // The bound is tested before the multiplication so that it cannot overflow. An expiry of
    // 1700000000 becomes 1700000000000 ms and counts as passed from the next millisecond on.
    if (expiry > 0 && expiry <= kLastMillisecondSecond && expiry * 1000 < now()) {
        return S::expired;
    }
    // Both records must grant traffic and some of it must remain; a zero in any of the three gives
    // depleted.
    if (m_account->transferEnable < 1 || m_subscription->transferEnable < 1 ||
        m_subscription->remaining() < 1) {
        return S::depleted;
    }
    return S::active;
}

bool HostedSessionController::canUseService() const {
    switch (serviceAccessStatus()) {
    case HostedServiceAccessStatus::active:
        return true;
    case HostedServiceAccessStatus::unavailable:
        // Unavailable only says that account data is lacking, for instance offline. While the
        // lease runs the service stays usable, with the credential held or sealed.
        return isAuthenticated() || (m_credentialSealed && hasValidOfflineLease());
    default:
        return false;
    }
}

bool HostedSessionController::isCredentialShapeValid(const HostedCredential& credential) const {
    const QString base = credential.apiBaseUrl.trimmed();
    if (base.isEmpty()) {
        return false;
    }
    // Strict mode refuses a malformed URL where Qt's default mode would try to repair it.
    const QUrl url(base, QUrl::StrictMode);
    // Only https with a host passes. A path is allowed, but user info, a query or a fragment is
    // not.
    if (!url.isValid() || url.scheme().compare(u"https", Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        return false;
    }
    const auto authLength = credential.authData.trimmed().size();
    if (authLength < 1 || authLength > 16384) {
        return false;
    }
    const int64_t validated = credential.validatedAtEpochMilliseconds;
    // Zero must pass because migrateLegacyOfflineLease gives such a record its time later; a
    // negative time fails. With the clock at 1000000, a time of 1300000 passes and 1300001 does
    // not.
    return validated == 0 || (validated > 0 && validated <= now() + kFutureValidationTolerance);
}

bool HostedSessionController::isSuspendedAccountError(std::exception_ptr error) {
    const auto api = apiError(error);
    if (!api) {
        return false;
    }
    // The client's own message counts in whatever language it was made.
    return api->message() == hosted_messages::suspended() ||
           containsAnyOf(api->message().trimmed().toLower(), panel_patterns::kSuspended);
}

QString HostedSessionController::messageFor(std::exception_ptr error) {
    // Suspension is tested first, because such an answer may carry a 4xx status and would then
    // show the panel's own wording.
    if (isSuspendedAccountError(error)) {
        return hosted_messages::suspended();
    }
    if (const auto api = apiError(error)) {
        const auto status = api->statusCode();
        // A 4xx text is the panel's answer to this very request and is shown unchanged. Other
        // statuses, a missing status and blank texts go through the general wording.
        if (status && *status >= 400 && *status <= 499 && !api->message().trimmed().isEmpty()) {
            return api->message();
        }
        return userFacingErrorMessage(api->message());
    }
    try {
        // An exception_ptr reveals its type only when it is thrown again, hence the throw and
        // catch within one function.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return userFacingErrorMessage(e);
    } catch (...) {
        return defaultUserErrorMessage();
    }
}

bool HostedSessionController::isLoginCredentialsError(std::exception_ptr error) {
    const auto api = apiError(error);
    // Suspension is ruled out before the status is read, since a 403 for a suspended account would
    // otherwise count as a wrong password or email.
    if (!api || isSuspendedAccountError(error)) {
        return false;
    }
    const auto status = api->statusCode();
    if (status == 401 || status == 403) {
        return true;
    }
    // The client's own messages are compared whole and before lower-casing, because they are
    // localized texts and not patterns.
    if (ownLoginMessage(api->message())) {
        return true;
    }
    const QString text = api->message().trimmed().toLower();
    return isUnregisteredLoginMessage(text) || isPasswordSpecificLoginMessage(text) ||
           containsAnyOf(text, panel_patterns::kWrongCredentials);
}

QString HostedSessionController::loginErrorMessage(std::exception_ptr error) {
    const auto api = apiError(error);
    if (!api) {
        return hosted_messages::wrongCredentials();
    }
    if (ownLoginMessage(api->message())) {
        return api->message();
    }
    const QString text = api->message().trimmed().toLower();
    if (isUnregisteredLoginMessage(text)) {
        return hosted_messages::notRegistered();
    }
    // This comes before the password test, so a text that matches both lists is answered with the
    // message about the credentials as a whole and does not blame the password.
    if (containsAnyOf(text, panel_patterns::kEmailOrPassword)) {
        return hosted_messages::wrongCredentials();
    }
    if (isPasswordSpecificLoginMessage(text)) {
        return hosted_messages::wrongPassword();
    }
    return hosted_messages::wrongCredentials();
}

bool HostedSessionController::isTransientLoginValidationError(std::exception_ptr error) {
    const auto api = apiError(error);
    // Each failure has one class: what counts as a suspension or as wrong credentials is not also
    // transient.
    if (!api || isSuspendedAccountError(error) || isLoginCredentialsError(error)) {
        return false;
    }
    if (const auto status = api->statusCode()) {
        // 408 (Request Timeout), 425 (Too Early) and the 5xx range say nothing about the
        // credentials and may pass by themselves. Other statuses, such as 429, give false.
        return *status == 408 || *status == 425 || *status >= 500;
    }
    // Without a status there was no usable HTTP answer to judge by, so only the client's own two
    // connection messages count.
    return api->message() == hosted_messages::cannotConnect() ||
           api->message() == hosted_messages::timeout();
}

QString HostedSessionController::loginFailureReferenceAt(int64_t epochMilliseconds) {
    // The time is written in base 36 with capital letters: 46655 gives AUTH-ZZZ and 46656 gives
    // AUTH-1000. A negative time is raised to 0 and gives AUTH-0.
    return QStringLiteral("AUTH-") +
           QString::number(static_cast<qulonglong>(std::max<int64_t>(epochMilliseconds, 0)), 36)
               .toUpper();
}

// --- restore ---

QCoro::Task<void> HostedSessionController::initialize() {
    if (m_initialized || m_busy) {
        co_return;
    }
    m_credentialStoreUnavailable = false;
    setBusy(true);
    // Nobody waits for the guest configuration here, so a slow answer does not hold up the
    // restore.
    detached(loadGuestConfig());
    try {
        co_await initializeSteps();
    } catch (...) {
        m_errorMessage = messageFor(std::current_exception());
    }
    // Set after a failure as well: the message then carries the outcome, and retryInitialize takes
    // the flag back when the store could not be read.
    m_initialized = true;
    setBusy(false);
}

QCoro::Task<bool> HostedSessionController::finishEarlierSignOut() {
    bool pending = false;
    try {
        pending = co_await m_in.signOutMarker->isSet();
    } catch (const std::exception& error) {
        // The result stays false, so a marker that cannot be read lets the restore go on.
        logWarning(QStringLiteral("Hosted sign-out marker unreadable: ") + errorText(error));
    }
    if (!pending) {
        co_return false;
    }
    logInfo(QStringLiteral("Hosted session not restored: it was signed out."));
    try {
        // The credential goes first and the marker second. If the first step fails, the marker
        // still stands and the next start tries again; the other order could leave a credential
        // that no marker covers.
        co_await m_in.credentialStore->clear();
        co_await m_in.signOutMarker->clear();
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("Hosted credential of a signed-out session still not deleted: ") +
                   errorText(error));
    }
    // True even when the deletion failed, so the session is not restored in this run either.
    co_return true;
}

QCoro::Task<void> HostedSessionController::clearSignOutMarker() {
    try {
        co_await m_in.signOutMarker->clear();
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("Hosted sign-out marker could not be removed: ") +
                   errorText(error));
    }
}

QCoro::Task<void> HostedSessionController::initializeSteps() {
    // Runs before the sign-out check, so the saved logins are loaded even when no session is
    // restored.
    co_await limited(loadSavedLoginCredentials(), kStoreReadLimit);
    if (co_await finishEarlierSignOut()) {
        co_return;
    }
    std::optional<HostedCredential> stored;
    try {
        stored = co_await limited(m_in.credentialStore->read(), kStoreReadLimit);
    } catch (...) {
        // Marks a failed read as distinct from an empty store; retryInitialize runs only when this
        // is set. The exception goes on to initialize, which turns it into the message.
        m_credentialStoreUnavailable = true;
        throw;
    }
    if (!stored) {
        co_return;
    }
    if (!isCredentialShapeValid(*stored)) {
        co_await m_in.credentialStore->clear();
        co_return;
    }
    // The order counts: migration fills in a missing time, restoreOfflineLease takes that time as
    // the start, and only then can the deadline be judged.
    const HostedCredential credential = co_await migrateLegacyOfflineLease(*stored);
    restoreOfflineLease(credential);
    // The old figures go into their own member and not into m_subscription, so the service status
    // is not worked out from a former run's data.
    m_lastKnownSubscription = co_await m_snapshotStore->readSubscription(credential.authData);
    // Noted before the refresh, because a successful refresh renews the lease and would hide that
    // it had run out.
    const bool deadlinePassed = offlineLeaseDeadlinePassed();
    // A trusted URL is tried even after the deadline, since the panel can still confirm the
    // credential and start a new lease.
    if (isTrusted(credential.apiBaseUrl)) {
        co_await adoptTrustedCredential(credential, deadlinePassed, true);
        co_return;
    }
    if (deadlinePassed) {
        m_leaseExpired = true;
        co_await m_in.credentialStore->clear();
        m_credentialSealed = false;
        m_offlineLeaseStartedAt.reset();
    } else {
        // Sealed means kept in the store but not used, because its URL is not trusted. The next
        // step tries the same auth data at the current origin.
        m_credentialSealed = true;
        co_await tryMigrateSealedCredential();
    }
}

QCoro::Task<bool> HostedSessionController::retryInitialize() {
    if (!m_credentialStoreUnavailable || m_busy) {
        co_return false;
    }
    // initialize returns at once while this flag is set, so it has to be taken back first.
    m_initialized = false;
    m_credentialStoreUnavailable = false;
    m_errorMessage.reset();
    co_await initialize();
    co_return isAuthenticated() || hasSealedCredential();
}

QCoro::Task<bool> HostedSessionController::retryRestoreTrustedCredential() {
    if (!m_initialized || m_busy || isAuthenticated()) {
        co_return false;
    }
    setBusy(true);
    m_errorMessage.reset();
    m_loginDiagnostics.reset();
    m_loginFailureReference.reset();
    bool result = false;
    try {
        std::optional<HostedCredential> stored;
        // A pending sign-out leaves stored empty, so the next branch drops the seal and the lease
        // as if nothing had been saved.
        if (!co_await finishEarlierSignOut()) {
            stored = co_await m_in.credentialStore->read();
        }
        if (!stored) {
            m_credentialSealed = false;
            m_offlineLeaseStartedAt.reset();
        } else if (!isCredentialShapeValid(*stored)) {
            co_await m_in.credentialStore->clear();
            m_credentialSealed = false;
            m_offlineLeaseStartedAt.reset();
        } else {
            const HostedCredential credential = co_await migrateLegacyOfflineLease(*stored);
            restoreOfflineLease(credential);
            const bool deadlinePassed = offlineLeaseDeadlinePassed();
            if (isTrusted(credential.apiBaseUrl)) {
                // The last argument lifts the time limit that the start-up path puts on the
                // refresh.
                co_await adoptTrustedCredential(credential, deadlinePassed, false);
                result = isAuthenticated();
            } else if (!deadlinePassed) {
                m_credentialSealed = true;
                result = co_await tryMigrateSealedCredential();
            } else {
                co_await clearLocalSession(true);
            }
        }
    } catch (...) {
        m_errorMessage = messageFor(std::current_exception());
        // A refresh that failed within the lease leaves the credential in place, so the result can
        // be true together with an error message.
        result = isAuthenticated();
    }
    setBusy(false);
    co_return result;
}

QCoro::Task<void> HostedSessionController::adoptTrustedCredential(HostedCredential credential,
                                                                  bool deadlinePassed,
                                                                  bool bounded) {
    // The credential is set before it is confirmed, because refreshAccountData works on
    // m_credential and does nothing without it.
    m_credential = std::move(credential);
    m_credentialSealed = false;
    std::exception_ptr failure;
    try {
        if (bounded) {
            co_await limited(refreshAccountDataSingleFlight(true), kAccountRefreshLimit);
        } else {
            co_await refreshAccountDataSingleFlight(true);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Within the lease the credential is kept, so the client can go on offline, yet the failure is
    // still passed on for the message. An empty m_credential means that the refresh itself has
    // already signed out.
    if (failure) {
        // Past the offline lease a credential the panel did not confirm is not kept.
        if (deadlinePassed && m_credential) {
            co_await clearLocalSession(true);
        }
        std::rethrow_exception(failure);
    }
}

QCoro::Task<HostedCredential>
HostedSessionController::migrateLegacyOfflineLease(HostedCredential credential) {
    if (credential.validatedAtEpochMilliseconds != 0) {
        co_return credential;
    }
    // A record without a time gets a full lease from now on. It is written back so that the next
    // start continues this lease instead of starting a new one.
    const HostedCredential migrated = credential.copyWith(std::nullopt, now());
    co_await m_in.credentialStore->write(migrated);
    co_return migrated;
}

void HostedSessionController::restoreOfflineLease(const HostedCredential& credential) {
    // A time below 1 gives no lease at all, which offlineLeaseDeadlinePassed counts as passed.
    if (credential.validatedAtEpochMilliseconds < 1) {
        m_offlineLeaseStartedAt.reset();
    } else {
        m_offlineLeaseStartedAt = credential.validatedAtEpochMilliseconds;
    }
}

QCoro::Task<bool> HostedSessionController::tryMigrateSealedCredential() {
    const QString origin = currentOrigin();
    if (!isTrusted(origin)) {
        co_return false;
    }
    // Read again from the store, because a sealed credential is not held in memory.
    const auto stored = co_await m_in.credentialStore->read();
    if (!stored) {
        co_return false;
    }
    // The new URL is tried in memory only. The store gets it when the refresh succeeds and
    // renewOfflineLease writes the credential.
    m_credential = stored->copyWith(origin);
    m_credentialSealed = false;
    m_account.reset();
    m_subscription.reset();
    bool moved = false;
    try {
        // With false a 401 or 403 does not sign out, which would delete the stored credential; a
        // refusal just leaves it sealed.
        co_await limited(refreshAccountDataSingleFlight(false), kAccountRefreshLimit);
        moved = isAuthenticated() && m_account && m_subscription;
    } catch (const std::exception&) {
        moved = false;
    }
    if (!moved) {
        // Stays sealed; the stored credential is left as it was.
        m_credential.reset();
        m_account.reset();
        m_subscription.reset();
        m_credentialSealed = true;
    }
    co_return moved;
}

// --- account refresh and lease ---

QCoro::Task<void> HostedSessionController::refreshAccountData(bool logoutOnUnauthorized) {
    // The generation and the credential are noted before the first wait, so the answers can be
    // matched to the session that asked.
    const uint64_t generation = m_generation;
    if (m_disposed || !m_credential || !isTrusted(m_credential->apiBaseUrl)) {
        co_return;
    }
    const HostedCredential noted = *m_credential;
    std::exception_ptr apiFailure;
    bool logOut = false;
    try {
        // Both requests are started before either is awaited, so they run side by side. Each has
        // its own try, so the second is finished even when the first fails, and the earlier
        // failure is the one reported.
        auto accountTask = m_in.api->getAccount(noted.authData);
        auto subscriptionTask = m_in.api->getSubscription(noted.authData);
        std::exception_ptr failure;
        std::optional<HostedAccount> account;
        std::optional<HostedSubscription> subscription;
        try {
            account = co_await accountTask;
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            subscription = co_await subscriptionTask;
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        // The answers belong to the noted credential and must not land in another session. When
        // the generation has changed, the handler below drops this exception quietly.
        if (m_disposed || m_generation != generation || !sameCredential(noted)) {
            throw HostedApiException(currentAppLocalizations().errorSessionExpired());
        }
        m_account = account;
        m_subscription = subscription;
        m_lastKnownSubscription = subscription;
        const QString origin = currentOrigin();
        // The site may have moved to another URL. The credential follows it here, and
        // renewOfflineLease then stores it with the new URL.
        if (origin != m_credential->apiBaseUrl) {
            m_credential = m_credential->copyWith(origin);
        }
        // This step swallows its own failures, so a snapshot that cannot be saved does not stop
        // the lease from being renewed.
        co_await saveAccountSnapshot(*m_credential);
        co_await renewOfflineLease(generation);
    } catch (const HostedApiException& error) {
        if (m_disposed || m_generation != generation) {
            co_return;
        }
        const auto status = error.statusCode();
        // Only a refusal of the credential still in use signs out; a 401 for one that was replaced
        // meanwhile says nothing about its successor.
        logOut = logoutOnUnauthorized && (status == 401 || status == 403) && sameCredential(noted);
        apiFailure = std::current_exception();
    }
    if (apiFailure) {
        if (logOut) {
            // Signing out comes before the rethrow because clearing resets m_errorMessage, which
            // the caller then sets from this failure.
            co_await logoutRefusedCredential();
        }
        std::rethrow_exception(apiFailure);
    }
}

QCoro::Task<void>
HostedSessionController::refreshAccountDataSingleFlight(bool logoutOnUnauthorized) {
    std::function<QCoro::Task<void>()> operation = [this, logoutOnUnauthorized] {
        return refreshAccountData(logoutOnUnauthorized);
    };
    co_await m_accountRefreshFlight.run(std::move(operation));
}

QCoro::Task<void>
HostedSessionController::renewOfflineLease(std::optional<uint64_t> expectedGeneration) {
    // With an expected generation nothing changes after a sign-out or disposal, so a late answer
    // cannot bring a session back. Without one the test passes.
    const auto current = [&] {
        return !expectedGeneration || (!m_disposed && m_generation == *expectedGeneration);
    };
    if (!current()) {
        co_return;
    }
    if (!m_credential || m_credential->authData.isEmpty()) {
        co_return;
    }
    const int64_t time = now();
    // Memory is updated first and with the same time that is stored. If the write fails, the lease
    // already holds for this run and the caller gets the exception.
    m_credential = m_credential->copyWith(std::nullopt, time);
    m_offlineLeaseStartedAt = time;
    m_leaseExpired = false;
    if (!current()) {
        co_return;
    }
    co_await m_in.credentialStore->write(*m_credential);
}

QCoro::Task<bool> HostedSessionController::renewLeaseFromAccount() {
    std::function<QCoro::Task<bool>()> action = [this]() -> QCoro::Task<bool> {
        try {
            const uint64_t generation = m_generation;
            if (!m_credential || !isAuthenticated() || !isTrusted(m_credential->apiBaseUrl)) {
                co_return false;
            }
            const HostedCredential noted = *m_credential;
            // Only the account is fetched, so the subscription keeps its earlier figures while the
            // lease is renewed.
            const HostedAccount account = co_await m_in.api->getAccount(noted.authData);
            if (m_disposed || m_generation != generation || !sameCredential(noted)) {
                co_return false;
            }
            m_account = account;
            co_await saveAccountSnapshot(*m_credential);
            co_await renewOfflineLease(generation);
            // Saving the snapshot and the credential waited too, so the generation is compared
            // once more before listeners are told.
            if (m_disposed || m_generation != generation) {
                co_return false;
            }
            notify();
            co_return true;
        } catch (const std::exception&) {
            co_return false;
        }
    };
    co_return co_await m_mutex.synchronized(std::move(action));
}

bool HostedSessionController::enforceOfflineLease() {
    const auto expires = offlineLeaseExpiresAt();
    if (m_leaseExpired || !expires) {
        return false;
    }
    if (now() < *expires) {
        return true;
    }
    // This function is no coroutine and cannot wait. QCoro starts the clearing at once, and its
    // resets come before its first wait, so the session in memory is gone when false is returned.
    detached(clearLocalSession(true));
    return false;
}

QCoro::Task<QString> HostedSessionController::refreshSubscriptionUrl() {
    if (!enforceOfflineLease()) {
        throw HostedApiException(currentAppLocalizations().errorSessionExpired());
    }
    if (!m_credential || m_credential->authData.isEmpty() || !isTrusted(m_credential->apiBaseUrl)) {
        throw HostedApiException(currentAppLocalizations().hostedErrNoSubscriptionInfo());
    }
    const QString auth = m_credential->authData;
    const HostedSubscription subscription = co_await m_in.api->getSubscription(auth);
    // Compared after the wait, so an answer for a former sign-in does not overwrite the present
    // session.
    if (!m_credential || m_credential->authData != auth) {
        throw HostedApiException(currentAppLocalizations().errorSessionExpired());
    }
    const QString url = subscription.effectiveSubscribeUrl();
    // An empty URL is refused before anything is stored, so the earlier subscription stays and the
    // lease is not renewed.
    if (url.isEmpty()) {
        throw HostedApiException(currentAppLocalizations().hostedErrBadSubscribeUrl());
    }
    m_subscription = subscription;
    m_lastKnownSubscription = subscription;
    // No generation is passed: the credential was checked after the answer came, and nothing has
    // waited since.
    co_await renewOfflineLease(std::nullopt);
    notify();
    co_return url;
}

QCoro::Task<QString> HostedSessionController::refreshSubscriptionUrlSingleFlight() {
    std::function<QCoro::Task<QString>()> operation = [this] { return refreshSubscriptionUrl(); };
    co_return co_await m_subscriptionUrlFlight.run(std::move(operation));
}

QCoro::Task<void> HostedSessionController::refreshDiscoveryQuietly() {
    if (!m_in.refreshDiscovery) {
        co_return;
    }
    try {
        // Discovery is optional, and its failure is only logged so that the caller's next step
        // still takes place.
        co_await m_in.refreshDiscovery();
    } catch (const std::exception&) {
        logInfo(QStringLiteral("Hosted API discovery before node sync failed."));
    }
}

QCoro::Task<bool> HostedSessionController::refresh() {
    if (!isAuthenticated()) {
        co_return false;
    }
    std::function<QCoro::Task<bool>()> action = [this]() -> QCoro::Task<bool> {
        // Asked again under the mutex, since the session may have ended while this call waited for
        // its turn.
        if (!isAuthenticated()) {
            co_return false;
        }
        // A sign-in that holds the busy flag keeps it; refresh releases only its own.
        const bool ownsBusy = !m_busy;
        if (ownsBusy) {
            setBusy(true);
        }
        m_errorMessage.reset();
        bool result = false;
        try {
            co_await loadGuestConfig();
            co_await refreshAccountDataSingleFlight(true);
            result = isAuthenticated() && m_account.has_value();
        } catch (...) {
            m_errorMessage = messageFor(std::current_exception());
        }
        if (ownsBusy) {
            setBusy(false);
        } else {
            // The flag's holder releases it later, but the new data and message have to be
            // announced now.
            notify();
        }
        co_return result;
    };
    co_return co_await m_mutex.synchronized(std::move(action));
}

QCoro::Task<void> HostedSessionController::loadGuestConfig() {
    const uint64_t generation = m_generation;
    // Start-up does not wait for it: the controller may be gone when the answer comes.
    const auto alive = m_alive;
    try {
        const HostedGuestConfig config = co_await m_in.api->getGuestConfig();
        // The flag is read first, through the coroutine's own pointer: if the controller is gone,
        // the && stops before a member is touched.
        if (*alive && !m_disposed && m_generation == generation) {
            m_guestConfig = config;
            notify();
        }
    } catch (const std::exception&) {
        logInfo(QStringLiteral("Hosted guest configuration is unavailable."));
    }
}

QCoro::Task<void> HostedSessionController::saveAccountSnapshot(HostedCredential credential) {
    // A snapshot needs both parts. After renewLeaseFromAccount the subscription may still be
    // missing, and then nothing is written.
    if (!m_account || !m_subscription) {
        co_return;
    }
    try {
        HostedAccountSnapshot snapshot{credential.apiBaseUrl, credential.authData, *m_account,
                                       *m_subscription};
        co_await m_snapshotStore->write(std::move(snapshot));
        co_await NativeIosSessionBridge::saveAccountSnapshot();
    } catch (const std::exception&) {
        logInfo(QStringLiteral("Hosted account snapshot was not saved."));
    }
}

void HostedSessionController::setExternalErrorMessage(const QString& text) {
    const QString trimmed = text.trimmed();
    // Blank text does not erase an existing message, and a text already shown is not announced
    // again.
    if (trimmed.isEmpty() || m_errorMessage == trimmed) {
        return;
    }
    m_errorMessage = trimmed;
    notify();
}

// --- sign-out ---

QCoro::Task<void> HostedSessionController::logout() {
    if (m_disposed) {
        co_return;
    }
    // Raised before the panel is called, so that refresh answers arriving during that call are
    // already out of date and get dropped.
    ++m_generation;
    if (m_credential) {
        try {
            co_await m_in.api->logout(m_credential->authData);
        } catch (const std::exception&) {
            logInfo(QStringLiteral("Hosted panel sign-out failed; the local session is cleared."));
        }
    }
    const Cleared cleared = co_await clearLocalSession(false);
    // Of the clearing steps only the credential's failure reaches the caller; the others were
    // logged where they happened.
    if (cleared.credentialFailure) {
        std::rethrow_exception(cleared.credentialFailure);
    }
}

QCoro::Task<void> HostedSessionController::logoutRefusedCredential() {
    try {
        co_await logout();
    } catch (const std::exception&) {
        // Logged, and the sign-out marker keeps the credential from being restored.
    }
}

QCoro::Task<HostedSessionController::Cleared>
HostedSessionController::clearLocalSession(bool leaseExpired) {
    // The members below are reset before the first wait, so no other code can see a half-cleared
    // session when control returns to the event loop.
    ++m_generation;
    m_credential.reset();
    m_credentialSealed = false;
    m_offlineLeaseStartedAt.reset();
    // Records why the session ended: true after a lease that ran out, false after a sign-out.
    m_leaseExpired = leaseExpired;
    m_account.reset();
    m_subscription.reset();
    m_lastKnownSubscription.reset();
    m_plans.clear();
    m_notices.clear();
    m_tickets.clear();
    m_userConfig = HostedUserConfig();
    m_inviteOverview = HostedInviteOverview();
    m_commissionPage = HostedCommissionPage();
    m_loginCredentialsRejected = false;
    m_errorMessage.reset();
    m_plansErrorMessage.reset();
    m_noticesErrorMessage.reset();
    m_ticketsErrorMessage.reset();
    m_inviteErrorMessage.reset();
    m_loginDiagnostics.reset();
    m_loginFailureReference.reset();
    // Every store is cleared even when one fails, so that no part of the session survives; a
    // credential that stays behind is marked as signed out so that no start restores it.
    std::exception_ptr credentialFailure;
    try {
        co_await m_in.credentialStore->clear();
    } catch (const std::exception& error) {
        credentialFailure = std::current_exception();
        logWarning(QStringLiteral("Hosted credential store could not be cleared: ") +
                   errorText(error));
    }
    if (credentialFailure) {
        try {
            co_await m_in.signOutMarker->set();
        } catch (const std::exception& error) {
            logError(QStringLiteral("Hosted sign-out marker could not be written: ") +
                     errorText(error));
        }
    }
    // The lambda captures nothing, which matters because the lambda object is destroyed at the end
    // of this statement while its coroutine could still be running.
    detached([]() -> QCoro::Task<void> { co_await NativeIosSessionBridge::clear(); }());
    try {
        co_await m_snapshotStore->clear();
    } catch (const std::exception&) {
        logWarning(QStringLiteral("Hosted account snapshot could not be cleared."));
    }
    if (m_in.clearDashboardCache) {
        try {
            co_await m_in.clearDashboardCache();
        } catch (const std::exception&) {
            logWarning(QStringLiteral("Dashboard group cache could not be cleared."));
        }
    }
    // Listeners are told once the stores have been tried, and the credential's failure is then
    // handed back instead of thrown, so callers decide whether it matters.
    notify();
    co_return Cleared{credentialFailure};
}

void HostedSessionController::dispose() {
    // From here on notify and setBusy do nothing, and answers on their way fail the generation
    // check. Stored data is left alone, so a successor can restore it.
    m_disposed = true;
    ++m_generation;
    m_listeners.clear();
}

// --- process-wide session ---

std::shared_ptr<HostedSessionController>
prepareHostedSession(HostedSessionController::Inputs inputs) {
    // Built before the old session is disposed, so a constructor that throws leaves the old one in
    // service.
    auto session = std::make_shared<HostedSessionController>(std::move(inputs));
    if (auto& current = processSession()) {
        current->dispose();
        // Answers still in flight resume on the old session; it stays allocated (and inert)
        // so that they never touch freed memory. Replacements are rare (a service switch).
        static std::vector<std::shared_ptr<HostedSessionController>> retired;
        retired.push_back(current);
    }
    // Set before the watchers are called, so a watcher that asks for the current session gets the
    // new one.
    processSession() = session;
    // A watcher may unwatch while it hears: each is called from a copy, if still there.
    const SessionWatchers watchers = sessionWatchers();
    for (const auto& [id, watcher] : watchers) {
        if (sessionWatchers().count(id)) {
            watcher(session);
        }
    }
    return session;
}

std::shared_ptr<HostedSessionController> hostedSession() {
    if (!processSession()) {
        throw StateError(QStringLiteral("Hosted session has not been initialized."));
    }
    return processSession();
}

std::shared_ptr<HostedSessionController> preparedHostedSession() {
    // Null until the first session is prepared, for callers that can do without one; hostedSession
    // throws in that case.
    return processSession();
}

int watchHostedSession(
    std::function<void(const std::shared_ptr<HostedSessionController>&)> watcher) {
    // A new watcher is not told about a session that already exists; it first hears of the next
    // one prepared.
    static int lastId = 0;
    const int id = ++lastId;
    sessionWatchers().emplace(id, std::move(watcher));
    return id;
}

void unwatchHostedSession(int id) {
    sessionWatchers().erase(id);
}

} // namespace app
