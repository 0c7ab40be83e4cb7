/*
 * Bridges the account session to QML by reading through it: getters ask the current session on
 * every call and fall back to false, zero or empty text when it, or the part they need, is absent.
 * create() builds the object around the prepared session and registers a watcher, which hands
 * later sessions to setSession(). That moves the listener from the old session to the new one, and
 * both the listener and the swap end in changed(), after which bindings read the getters again.
 * The refresh methods go the other way, through startOperation(), and drop the result.
 */
#include "providers/qml/hosted_session_state.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "hosted/session/hosted_session_watch.h"

#include <QPointer>
#include <QQmlEngine>

namespace app {

namespace {
// Set by create() and cleared by QPointer when the object is destroyed, so instance() returns null
// before and after its lifetime.
QPointer<HostedSessionState> g_hostedSessionState;

} // namespace

QString accessStatusName(HostedServiceAccessStatus status) {
    // Keeps everything after the first dot: "Type.noPlan" gives "noPlan", and a text with no dot
    // gives an empty string.
    return toString(status).section(u'.', 1);
}

HostedSessionState::HostedSessionState(std::shared_ptr<HostedSessionController> session,
                                       QObject* parent)
    : QObject(parent) {
    // Goes through setSession() so that the listener is registered too; a null session equals the
    // initial member and returns early.
    setSession(std::move(session));
}

HostedSessionState::~HostedSessionState() {
    // The watcher and the listener hold a raw pointer to this object, so both must be removed
    // before it goes. An id of -1 means none was registered.
    if (m_watcher >= 0) {
        unwatchHostedSession(m_watcher);
    }
    if (m_session && m_listener >= 0) {
        m_session->removeListener(m_listener);
    }
}

HostedSessionState* HostedSessionState::create(QQmlEngine* engine, QJSEngine*) {
    auto* state = new HostedSessionState(preparedHostedSession());
    // The screens may ask for it before start-up prepares the session, and a service switch
    // prepares another: it follows each.
    state->m_watcher =
        watchHostedSession([state](const std::shared_ptr<HostedSessionController>& session) {
            state->setSession(session);
        });
    // The object has no parent, so its deletion is left to the engine.
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    Q_UNUSED(engine);
    g_hostedSessionState = state;
    return state;
}

HostedSessionState* HostedSessionState::instance() {
    return g_hostedSessionState.data();
}

void HostedSessionState::setSession(std::shared_ptr<HostedSessionController> session) {
    // Setting the same session again, or null over null, keeps the listener and emits nothing.
    if (session == m_session) {
        return;
    }
    // The id belongs to the old session, so it has to be removed before m_session is replaced.
    if (m_session && m_listener >= 0) {
        m_session->removeListener(m_listener);
    }
    m_session = std::move(session);
    // With a null session no new id follows, and the destructor must not find the old one.
    m_listener = -1;
    if (m_session) {
        // The listener runs on the UI thread after every change of the session.
        m_listener = m_session->addListener([this] { emit changed(); });
    }
    // Emitted after the swap, so that bindings already read the new session.
    emit changed();
}

bool HostedSessionState::initialized() const {
    return m_session && m_session->initialized();
}

bool HostedSessionState::authenticated() const {
    return m_session && m_session->isAuthenticated();
}

bool HostedSessionState::sealedWithLease() const {
    return m_session && m_session->hasSealedCredential();
}

bool HostedSessionState::busy() const {
    return m_session && m_session->busy();
}

QString HostedSessionState::errorText() const {
    return m_session ? m_session->errorMessage().value_or(QString()) : QString();
}

QString HostedSessionState::accessStatus() const {
    return accessStatusName(m_session ? m_session->serviceAccessStatus()
                                      : HostedServiceAccessStatus::unauthenticated);
}

bool HostedSessionState::canUseService() const {
    return m_session && m_session->canUseService();
}

bool HostedSessionState::hasAccount() const {
    return m_session && m_session->account().has_value();
}

QString HostedSessionState::email() const {
    // hasAccount() covers both a missing session and a missing account, which makes the
    // dereference valid.
    return hasAccount() ? m_session->account()->email : QString();
}

QString HostedSessionState::avatarUrl() const {
    return hasAccount() ? m_session->account()->avatarUrl.value_or(QString()).trimmed() : QString();
}

qint64 HostedSessionState::planId() const {
    return hasAccount() ? m_session->account()->planId : 0;
}

bool HostedSessionState::banned() const {
    return hasAccount() && m_session->account()->banned;
}

qint64 HostedSessionState::balance() const {
    // A zero balance and no account look alike here; hasAccount() tells them apart.
    return hasAccount() ? m_session->account()->balance : 0;
}

bool HostedSessionState::hasSubscription() const {
    return m_session && m_session->subscription().has_value();
}

QString HostedSessionState::planName() const {
    return hasSubscription() ? m_session->subscription()->planName : QString();
}

QString HostedSessionState::currencySymbol() const {
    const QString symbol = m_session ? m_session->userConfig().currencySymbol.trimmed() : QString();
    return symbol.isEmpty() ? QStringLiteral("¥") : symbol;
}

QString HostedSessionState::appUrl() const {
    // A missing session, guest config or URL all read as an empty string.
    if (!m_session || !m_session->guestConfig()) {
        return {};
    }
    return m_session->guestConfig()->appUrl.value_or(QString()).trimmed();
}

QStringList HostedSessionState::savedLoginEmails() const {
    QStringList emails;
    if (m_session) {
        for (const auto& login : m_session->savedLoginCredentials()) {
            emails.append(login.email);
        }
    }
    return emails;
}

bool HostedSessionState::plansBusy() const {
    return m_session && m_session->plansBusy();
}

QString HostedSessionState::plansError() const {
    return m_session ? m_session->plansErrorMessage().value_or(QString()) : QString();
}

bool HostedSessionState::inviteBusy() const {
    return m_session && m_session->inviteBusy();
}

bool HostedSessionState::commissionBusy() const {
    return m_session && m_session->commissionBusy();
}

QString HostedSessionState::inviteError() const {
    return m_session ? m_session->inviteErrorMessage().value_or(QString()) : QString();
}

bool HostedSessionState::noticesBusy() const {
    return m_session && m_session->noticesBusy();
}

bool HostedSessionState::ticketsBusy() const {
    return m_session && m_session->ticketsBusy();
}

// The coroutine lambda captures nothing: its closure is a temporary that is gone once this call
// returns, while parameters live in the coroutine frame. The session and the operation, with
// whatever it captured, therefore last until the task ends.
void HostedSessionState::startOperation(
    std::function<QCoro::Task<bool>(HostedSessionController&)> operation) {
    if (!m_session) {
        return;
    }
    // The session stays alive through its shared pointer while the operation runs.
    runUnawaited(
        [](std::shared_ptr<HostedSessionController> session,
           std::function<QCoro::Task<bool>(HostedSessionController&)> op) -> QCoro::Task<void> {
            auto task = op(*session);
            co_await std::move(task);
        }(m_session, std::move(operation)));
}

void HostedSessionState::refreshPlans() {
    startOperation([](HostedSessionController& s) { return s.refreshPlans(); });
}

void HostedSessionState::refreshInvite() {
    startOperation([](HostedSessionController& s) { return s.refreshInvite(); });
}

void HostedSessionState::refreshCommissionRecords() {
    startOperation([](HostedSessionController& s) { return s.refreshCommissionRecords(); });
}

void HostedSessionState::refreshNotices() {
    startOperation([](HostedSessionController& s) { return s.refreshNotices(); });
}

void HostedSessionState::refreshTickets() {
    startOperation([](HostedSessionController& s) { return s.refreshTickets(); });
}

} // namespace app
