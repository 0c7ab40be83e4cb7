/*
 * Holds the signed-out forms and the account page for QML and turns user actions into calls on the
 * shared HostedSessionController. Getters compute their answers from the session and the form
 * fields at each read, so a session change only has to be announced, not copied. Actions start
 * coroutines: a submission checks consent, then the fields, then awaits the session, and a success
 * leads to a page choice, the gate's hand-over or a profile sync. Flows copy what they need before
 * their first await and test a QPointer before touching members afterwards, because the screen can
 * be deleted meanwhile. When no session could be taken, m_session stays null, and each use of it
 * must allow for that.
 */
#include "account/account_view_state.h"

#include "account/access_prompt.h"
#include "account/account_services.h"
#include "account/orlest_identifier_state.h"
#include "account/support_chat.h"
#include "common/async/future.h"
#include "common/base/constant.h"
#include "common/base/errors.h"
#include "common/base/saturating.h"
#include "common/log/log.h"
#include "controller/global_state.h"
#include "controller/hosted_update_dialog.h"
#include "hosted/site/hosted_config_runtime.h"
#include "l10n/l10n.h"

#include <QPointer>
#include <array>

namespace app::account {

namespace {

constexpr auto kBannerDuration = std::chrono::seconds(10);

// The screen's own update check after a sign-in outside the authentication gate.
QCoro::Task<void> checkClientUpdateAfterLogin() {
    try {
        const QString version = PackageInfo::current().version;
        // The same version string goes to the check and to the dialog, so both speak of the same
        // installed build.
        auto check = hostedClientUpdateCoordinator().check(version);
        const HostedClientUpdateResult result = co_await std::move(check);
        if (result.status == HostedClientUpdateStatus::updateAvailable) {
            auto show = showHostedClientUpdateDialog(version, result);
            co_await std::move(show);
        }
    } catch (...) {
        // The sign-in has already succeeded at this point, so a failed check is logged and goes no
        // further.
        logWarning(QStringLiteral("hosted client update check after sign-in failed (%1)")
                       .arg(errorTypeName(std::current_exception())));
    }
}

} // namespace

AccountViewState::AccountViewState(QObject* parent)
    : QObject(parent) {
    try {
        m_session = requireSession();
    } catch (const StateError& e) {
        // The object stays usable without a session: m_failure carries the text, m_session is null
        // and m_listener keeps its -1, which the destructor reads as nothing to remove.
        m_failure = e.message();
        m_notify.take();
        return;
    }
    // The listener captures a bare this, so the destructor has to remove it before the object
    // goes. The connection below needs no such step, since Qt drops it together with its context
    // object.
    m_listener = m_session->addListener([this] { m_notify.update(); });
    // The consent row and the logo follow the Orlest selection.
    connect(&orlestIdentifierForScreens(), &OrlestIdentifierController::changed, this,
            [this] { m_notify.update(); });
    m_notify.take();
}

AccountViewState::~AccountViewState() {
    if (m_loginErrorTimer) {
        // A banner may still be counting down when the screen closes.
        accountTimers().cancel(*m_loginErrorTimer);
    }
    if (m_session && m_listener >= 0) {
        m_session->removeListener(m_listener);
    }
}

void AccountViewState::setGate(bool gate) {
    if (m_gate != gate) {
        m_gate = gate;
        m_notify.update();
    }
}

// These strings are what QML reads through the mode property. Registration is spelled "register"
// there, unlike its enumerator, so a change here has to be matched in QML.
QString AccountViewState::modeName() const {
    switch (m_mode) {
    case AccountMode::login:
        return QStringLiteral("login");
    case AccountMode::registration:
        return QStringLiteral("register");
    case AccountMode::reset:
        return QStringLiteral("reset");
    }
    return {};
}

// The order of the tests decides. Loaded account data wins; a session that is authenticated or
// holds a sealed credential but has no account yet gives "restoring"; everything else, a missing
// session included, gives "form".
QString AccountViewState::body() const {
    if (!m_session) {
        return QStringLiteral("form");
    }
    if (m_session->account()) {
        return QStringLiteral("account");
    }
    if (m_session->isAuthenticated() || m_session->hasSealedCredential()) {
        return QStringLiteral("restoring");
    }
    return QStringLiteral("form");
}

bool AccountViewState::busy() const {
    return m_session && m_session->busy();
}

QString AccountViewState::errorText() const {
    return m_session ? m_session->errorMessage().value_or(QString()) : QString();
}

// The flag alone is not enough: if the session's error text is emptied during the ten seconds, the
// banner disappears with it.
bool AccountViewState::bannerShown() const {
    return m_showLoginErrorBanner && !errorText().isEmpty();
}

QString AccountViewState::bannerReference() const {
    return m_session ? m_session->loginFailureReference().value_or(QString()) : QString();
}

// The fallback for errors the banner does not show. A failed sign-in has the banner first; once
// that closes, the same error appears here as plain text, unless the session says the credentials
// were rejected, in which case nothing is left on show.
bool AccountViewState::plainErrorShown() const {
    return !bannerShown() && m_session && !m_session->loginCredentialsRejected() &&
           !errorText().isEmpty();
}

// The position in this list is the index that useSavedLogin and removeSavedLogin take, and they
// apply it to savedLoginCredentials() directly. Filtering or sorting here alone would make them
// act on the wrong login. The passwords are left out.
QStringList AccountViewState::savedLogins() const {
    QStringList emails;
    if (m_session) {
        for (const auto& login : m_session->savedLoginCredentials()) {
            emails.append(login.email);
        }
    }
    return emails;
}

// Empty when there is no session, no guest configuration yet, or a configuration without an
// address.
QString AccountViewState::appUrl() const {
    if (!m_session || !m_session->guestConfig()) {
        return {};
    }
    return m_session->guestConfig()->appUrl.value_or(QString());
}

void AccountViewState::setField(QString& field, const QString& text) {
    // Writing back an unchanged text does nothing, so a two-way QML binding settles instead of
    // notifying again.
    if (field != text) {
        field = text;
        m_notify.update();
    }
}

void AccountViewState::setEmail(const QString& text) {
    setField(m_email, text);
}

void AccountViewState::setConfirmPassword(const QString& text) {
    setField(m_confirmPassword, text);
}

void AccountViewState::setEmailCode(const QString& text) {
    setField(m_emailCode, text);
}

void AccountViewState::setInviteCode(const QString& text) {
    setField(m_inviteCode, text);
}

void AccountViewState::setPassword(const QString& text) {
    // The comparison also protects the remembered flag: when QML writes back the very password
    // that useSavedLoginFlow filled in, the text is equal and the flag stays set.
    if (m_password != text) {
        m_password = text;
        // Once the user types, the field holds their own text again.
        m_passwordRemembered = false;
        m_notify.update();
    }
}

// This and the two getters below depend on both the current form and the guest configuration, so
// their answers can change with a mode switch or when the configuration arrives.
bool AccountViewState::emailVerification() const {
    return formRequirements(m_mode, m_session ? m_session->guestConfig() : std::nullopt)
        .emailVerification;
}

bool AccountViewState::invitationRequired() const {
    return formRequirements(m_mode, m_session ? m_session->guestConfig() : std::nullopt)
        .invitationRequired;
}

bool AccountViewState::browserVerification() const {
    return formRequirements(m_mode, m_session ? m_session->guestConfig() : std::nullopt)
        .browserVerification;
}

// --- transitions ---

void AccountViewState::setMode(AccountMode mode) {
    m_mode = mode;
    clearErrors();
    m_notify.update();
}

void AccountViewState::clearErrors() {
    m_emailError.reset();
    m_passwordError.reset();
    m_confirmError.reset();
    m_emailCodeError.reset();
    m_inviteCodeError.reset();
}

void AccountViewState::toggleObscurePassword() {
    m_obscurePassword = !m_obscurePassword;
    m_notify.update();
}

// Possible from the sign-in form only. The e-mail goes along, while the password is emptied
// because the reset form asks for a new one.
void AccountViewState::toReset() {
    if (busy() || m_mode != AccountMode::login) {
        return;
    }
    m_password.clear();
    m_passwordRemembered = false;
    setMode(AccountMode::reset);
}

void AccountViewState::toRegister() {
    if (busy() || m_mode != AccountMode::login) {
        return;
    }
    // What the user typed goes along; a remembered password does not: the registration form's
    // eye would reveal it, and a new account would silently take an old account's password.
    if (m_passwordRemembered) {
        m_password.clear();
        m_passwordRemembered = false;
    }
    setMode(AccountMode::registration);
}

// Clears the secrets and the code typed for the other form. The e-mail and the invitation code
// remain.
void AccountViewState::backToLogin() {
    if (busy() || m_mode == AccountMode::login) {
        return;
    }
    m_password.clear();
    m_passwordRemembered = false;
    m_confirmPassword.clear();
    m_emailCode.clear();
    setMode(AccountMode::login);
}

// Unlike backToLogin, this keeps the typed password, so e-mail and password from the registration
// form are ready to submit for sign-in.
void AccountViewState::signInNow() {
    if (busy() || m_mode != AccountMode::registration) {
        return;
    }
    setMode(AccountMode::login);
}

// Does not notify by itself, so each caller has to do that once its own changes are complete.
void AccountViewState::hideBanner() {
    if (m_loginErrorTimer) {
        accountTimers().cancel(*m_loginErrorTimer);
        m_loginErrorTimer.reset();
    }
    m_showLoginErrorBanner = false;
}

void AccountViewState::closeBanner() {
    hideBanner();
    m_notify.update();
}

void AccountViewState::showBannerForTenSeconds() {
    // Cancelling the earlier timer gives every failure its full time. With failures at 0 s and 8
    // s, the first timer would otherwise remove the second banner at 10 s, after only two seconds;
    // as it is, the banner stays until 18 s.
    hideBanner();
    m_showLoginErrorBanner = true;
    // The timer belongs to accountTimers(), not to this object, so its callback goes through a
    // QPointer.
    QPointer<AccountViewState> self(this);
    m_loginErrorTimer = accountTimers().start(kBannerDuration, [self] {
        if (self) {
            self->m_loginErrorTimer.reset();
            self->m_showLoginErrorBanner = false;
            self->m_notify.update();
        }
    });
    m_notify.update();
}

void AccountViewState::copyDiagnostics() {
    if (!m_session) {
        return;
    }
    // Without diagnostics the clipboard stays as it was and no message claims that something was
    // copied.
    const QString text = m_session->loginDiagnostics().value_or(QString());
    if (text.isEmpty()) {
        return;
    }
    copyToClipboard(text);
    notify(currentAppLocalizations().hostedErrorCopiedSendToSupport());
}

// --- validation and submission ---

bool AccountViewState::validate() {
    // Starting from no errors matters because the checks below are conditional: a field the
    // current form does not use must not keep an old mark that would fail the final test. Sign-in
    // checks two fields; registration with both e-mail verification and an invitation required
    // checks five.
    clearErrors();
    const auto& t = currentAppLocalizations();
    m_emailError = requiredError(m_email, t.hostedEmail());
    m_passwordError = account::passwordError(m_password, m_mode);
    if (m_mode != AccountMode::login) {
        m_confirmError = confirmationError(m_confirmPassword, m_password, m_mode);
        if (emailVerification()) {
            m_emailCodeError = requiredError(m_emailCode, t.hostedEmailVerificationCode());
        }
    }
    // Reset never asks for an invitation, even where registration needs one.
    if (m_mode == AccountMode::registration && invitationRequired()) {
        m_inviteCodeError = requiredError(m_inviteCode, t.hostedInvitationCode());
    }
    m_notify.update();
    return !m_emailError && !m_passwordError && !m_confirmError && !m_emailCodeError &&
           !m_inviteCodeError;
}

bool AccountViewState::orlest() const {
    return isOrlestEdition();
}

bool AccountViewState::consent() const {
    return orlestIdentifierForScreens().hasConsent();
}

QString AccountViewState::logoUrl() const {
    // Trimming comes before the test, so an address made only of blanks counts as absent and the
    // selected profile's logo is used.
    const QString runtime = hostedConfig().logoUrl().trimmed();
    if (!runtime.isEmpty()) {
        return runtime;
    }
    const auto& profile = orlestIdentifierForScreens().profile();
    return profile ? profile->logoUrl.trimmed() : QString();
}

bool AccountViewState::consentGiven() const {
    if (!orlest() || consent()) {
        return true;
    }
    notify(currentAppLocalizations().hostedConsentRequired());
    return false;
}

void AccountViewState::backToIdentifier() {
    if (busy()) {
        return;
    }
    // The coroutine captures nothing of this object, so it can finish even if the reset makes the
    // gate replace the screen.
    runUnawaited([]() -> QCoro::Task<void> {
        auto reset = orlestIdentifierForScreens().resetSelection();
        co_await std::move(reset);
    }());
}

void AccountViewState::submit() {
    runUnawaited(submitFlow());
}

QCoro::Task<void> AccountViewState::submitFlow() {
    // Without the Orlest consent nothing is validated or sent.
    if (!m_session || !consentGiven() || !validate()) {
        co_return;
    }
    // Everything needed after the await is copied here. The screen may be gone by then, and m_mode
    // or the fields may have changed; the branches below must follow the mode that was submitted.
    // The session pointer keeps the controller alive for the whole flow.
    QPointer<AccountViewState> self(this);
    const auto session = m_session;
    const AccountMode mode = m_mode;
    const bool gate = m_gate;
    const QString email = m_email.trimmed();
    const QString password = m_password;
    if (mode == AccountMode::login) {
        // Removes the previous attempt's banner, so that it does not stand beside a sign-in still
        // running.
        hideBanner();
        m_notify.update();
    }
    bool ok = false;
    if (mode == AccountMode::login) {
        auto task = session->login(email, password);
        ok = co_await std::move(task);
    } else if (mode == AccountMode::registration) {
        auto task = session->registerAccount(email, m_emailCode, m_inviteCode, password);
        ok = co_await std::move(task);
    } else {
        auto task = session->resetPassword(email, m_emailCode, password);
        ok = co_await std::move(task);
    }
    if (!ok) {
        // Only a failed sign-in gets the banner. Registration and reset errors reach the user
        // through plainErrorShown.
        if (mode == AccountMode::login && self) {
            showBannerForTenSeconds();
        }
        co_return;
    }
    if (mode == AccountMode::reset) {
        if (self) {
            notify(currentAppLocalizations().hostedPasswordResetDone());
            // The e-mail stays in the form; the user types the new password to sign in with it.
            m_password.clear();
            m_passwordRemembered = false;
            m_emailCode.clear();
            setMode(AccountMode::login);
        }
        co_return;
    }
    // A sign-in or registration: the gate may already have replaced this screen.
    if (self) {
        afterSignedIn(session);
    } else {
        // Without the screen only the page choice, the gate's hand-over and the prompt remain.
        if (session->canUseService()) {
            setCurrentPage(QStringLiteral("dashboard"));
            // The copied value is used because m_gate went away with the screen.
            if (gate) {
                accountServices().signedInAtGate();
            }
        } else {
            setCurrentPage(QStringLiteral("account"));
        }
    }
}

// Reached only while the screen exists. An account that cannot use the service goes to the account
// page with a prompt; behind the gate the work is handed over and this method stops; otherwise the
// update check and the profile sync both start here, neither waiting for the other.
void AccountViewState::afterSignedIn(const std::shared_ptr<HostedSessionController>& session) {
    if (!session->canUseService()) {
        setCurrentPage(QStringLiteral("account"));
        // The status as it was when the sign-in ended, whatever changes before the frame.
        const HostedServiceAccessStatus status = session->serviceAccessStatus();
        // Only the status is captured, so the prompt does not depend on this object still
        // existing.
        runAfterNextFrame([status] { runUnawaited(presentServiceAccessPrompt(status)); });
        return;
    }
    setCurrentPage(QStringLiteral("dashboard"));
    // Returning here keeps the update check and the sync from running twice, since the hand-over
    // covers both.
    if (m_gate) {
        accountServices().signedInAtGate();
        return;
    }
    // A check installed through the test seams takes the place of the real one.
    if (const auto& check = accountTestSeams().checkClientUpdate) {
        runUnawaited(check());
    } else {
        runUnawaited(checkClientUpdateAfterLogin());
    }
    runUnawaited(syncSubscription(session));
}

QCoro::Task<void>
AccountViewState::syncSubscription(std::shared_ptr<HostedSessionController> session) {
    try {
        // The session supplies the address to the callback, which passes it on to the profile
        // sync. The session parameter is taken by value so the coroutine owns a share of it, and
        // no member is used, so the sync can outlive the screen. Failures end in the log and never
        // reach refreshFlow or afterSignedIn.
        auto task = session->useFreshSubscriptionUrlForNodeSync(
            [](QString url) { return accountServices().syncHostedProfile(std::move(url)); });
        co_await std::move(task);
    } catch (...) {
        logWarning(QStringLiteral("hosted account profile sync failed (%1)")
                       .arg(errorTypeName(std::current_exception())));
    }
}

void AccountViewState::useSavedLogin(int index) {
    runUnawaited(useSavedLoginFlow(index));
}

QCoro::Task<void> AccountViewState::useSavedLoginFlow(int index) {
    if (!m_session || busy() || m_mode != AccountMode::login) {
        co_return;
    }
    // The list is read again because it may have changed since QML drew the row; an index that no
    // longer fits is ignored.
    const auto logins = m_session->savedLoginCredentials();
    if (index < 0 || index >= logins.size()) {
        co_return;
    }
    // Set directly rather than through the setters, so that e-mail, password and flag change
    // together under a single notification. setPassword would also clear the flag.
    m_email = logins.at(index).email;
    m_password = logins.at(index).password;
    // The remembered password fills the field but is never revealed by the eye button.
    m_passwordRemembered = true;
    hideBanner();
    m_notify.update();
    // From here a saved login takes the same path as a typed one, consent and validation included.
    auto task = submitFlow();
    co_await std::move(task);
}

void AccountViewState::removeSavedLogin(int index) {
    if (!m_session || busy()) {
        return;
    }
    const auto logins = m_session->savedLoginCredentials();
    if (index < 0 || index >= logins.size()) {
        return;
    }
    // The session and the login are parameters, not captures: parameters live in the coroutine
    // frame, while the closure is destroyed at the end of this statement. The inner lambda may
    // refer to them because the outer coroutine awaits it before ending.
    runUnawaited([](std::shared_ptr<HostedSessionController> session,
                    HostedLoginCredential login) -> QCoro::Task<void> {
        auto guarded = globalState().safeRun([&session, &login]() -> QCoro::Task<void> {
            auto remove = session->removeSavedLoginCredential(login);
            co_await std::move(remove);
        });
        co_await std::move(guarded);
    }(m_session, logins.at(index)));
}

void AccountViewState::sendEmailCode() {
    runUnawaited(sendEmailCodeFlow());
}

QCoro::Task<void> AccountViewState::sendEmailCodeFlow() {
    if (!m_session || busy() || !consentGiven()) {
        co_return;
    }
    const QString email = m_email.trimmed();
    if (email.isEmpty()) {
        // Run for its error marks only. It checks the whole form, so other incomplete fields are
        // marked as well.
        validate();
        co_return;
    }
    QPointer<AccountViewState> self(this);
    const auto session = m_session;
    // The second argument is true when the code is for a password reset and false otherwise.
    auto task = session->sendEmailVerification(email, m_mode == AccountMode::reset);
    const bool ok = co_await std::move(task);
    if (ok && self) {
        notify(currentAppLocalizations().hostedCodeSent());
    }
}

void AccountViewState::openOfficialWebsite() {
    if (busy()) {
        return;
    }
    const QString url = appUrl();
    // The address is passed as a parameter so that it lives in the coroutine frame. An empty one
    // becomes nullopt, which tells the service that none is configured.
    runUnawaited([](std::optional<QString> url) -> QCoro::Task<void> {
        auto opening = accountServices().openOfficialWebsite(std::move(url));
        co_await std::move(opening);
    }(url.isEmpty() ? std::nullopt : std::optional<QString>(url)));
}

void AccountViewState::openSupport() {
    // The sign-in form's headset button: the extended route.
    runUnawaited([]() -> QCoro::Task<void> {
        auto opening = SupportChat::instance()->openFlow(true);
        co_await std::move(opening);
    }());
}

// --- account page ---

HostedServiceAccessStatus AccountViewState::accessStatus() const {
    return m_session ? m_session->serviceAccessStatus()
                     : HostedServiceAccessStatus::unauthenticated;
}

QDate AccountViewState::today() const {
    return m_today.value_or(QDate::currentDate());
}

// True before the session is initialised, while it is busy, or during this screen's own refresh.
// False with body() at "restoring" means the attempt has ended without an account, and
// restoringStatus then gives the reason.
bool AccountViewState::restoring() const {
    return m_session && (!m_session->initialized() || m_session->busy() || m_refreshing);
}

// No account is loaded at this stage, so the first saved login stands in for its address.
QString AccountViewState::restoringEmail() const {
    const QStringList logins = savedLogins();
    return logins.isEmpty() ? QString() : logins.front();
}

QString AccountViewState::restoringStatus() const {
    if (restoring()) {
        return currentAppLocalizations().hostedRestoringSession();
    }
    // A session that ended without an error text is reported as a network problem, so the line is
    // never left without an explanation.
    const QString error = errorText();
    return error.isEmpty() ? currentAppLocalizations().networkException() : error;
}

QString AccountViewState::accountEmail() const {
    return m_session && m_session->account() ? m_session->account()->email : QString();
}

QString AccountViewState::avatarUrl() const {
    return m_session && m_session->account()
               ? m_session->account()->avatarUrl.value_or(QString()).trimmed()
               : QString();
}

// Needs the subscription, the account and a plan number of at least 1; a planId of 0 hides the
// figures even if subscription data is present. The getters below rely on this test before they
// dereference the subscription.
bool AccountViewState::subscriptionShown() const {
    return m_session && m_session->subscription() && m_session->account() &&
           m_session->account()->planId >= 1;
}

bool AccountViewState::banned() const {
    return m_session && m_session->account() && m_session->account()->banned;
}

QString AccountViewState::noSubscriptionText() const {
    return banned() ? currentAppLocalizations().hostedAccountSuspended()
                    : currentAppLocalizations().hostedNoSubscription();
}

QString AccountViewState::planTitle() const {
    const QString name = m_session && m_session->subscription()
                             ? m_session->subscription()->planName.trimmed()
                             : QString();
    return name.isEmpty() ? currentAppLocalizations().profile() : name;
}

QString AccountViewState::expiryText() const {
    if (!m_session) {
        return {};
    }
    // A missing subscription or account counts as 0. Both times go to expiryLine, which makes the
    // choice between them.
    const int64_t subscription =
        m_session->subscription() ? m_session->subscription()->expiredAt : 0;
    const int64_t account = m_session->account() ? m_session->account()->expiredAt : 0;
    return expiryLine(subscription, account);
}

QString AccountViewState::accessWarningText() const {
    return accessWarning(accessStatus());
}

bool AccountViewState::renewalOfferedNow() const {
    return renewalOffered(accessStatus());
}

double AccountViewState::remainingFractionNow() const {
    return subscriptionShown() ? remainingFraction(*m_session->subscription()) : 0;
}

int AccountViewState::remainingPercentNow() const {
    return subscriptionShown() ? remainingPercent(*m_session->subscription()) : 0;
}

QString AccountViewState::usageText() const {
    if (!subscriptionShown()) {
        return {};
    }
    const auto& s = *m_session->subscription();
    const AppLocalizations& l = currentAppLocalizations();
    // Used traffic is upload plus download: 2 GB up and 3 GB down count as 5 GB against the
    // transfer allowance.
    return l.hostedTrafficUsed(formatSubscriptionTraffic(trafficUsed(s.upload, s.download))) +
           QStringLiteral(" / ") +
           l.hostedTrafficOfTotal(formatSubscriptionTraffic(s.transferEnable));
}

QString AccountViewState::resetText() const {
    return subscriptionShown() ? subscriptionResetDescription(*m_session->subscription(), today())
                               : QString();
}

void AccountViewState::refresh() {
    // A failure of the reload is logged and shown by the guarded run, never thrown from here.
    runUnawaited([](QPointer<AccountViewState> self) -> QCoro::Task<void> {
        auto guarded = globalState().safeRun([self]() -> QCoro::Task<void> {
            if (self) {
                auto flow = self->refreshFlow();
                co_await std::move(flow);
            }
        });
        co_await std::move(guarded);
    }(QPointer<AccountViewState>(this)));
}

QCoro::Task<void> AccountViewState::refreshFlow() {
    // m_refreshing is tested here and set before the first await, so a second request during a
    // refresh returns at once.
    if (!m_session || m_refreshing || busy()) {
        co_return;
    }
    QPointer<AccountViewState> self(this);
    const auto session = m_session;
    m_refreshing = true;
    m_notify.update();
    // Whatever happens, a screen still shown ends its refresh.
    struct EndRefresh {
        // The destructor runs on every way out, early returns and exceptions included. It holds a
        // QPointer because the screen may be deleted while the flow is suspended.
        QPointer<AccountViewState> self;
        ~EndRefresh() {
            if (self) {
                self->m_refreshing = false;
                self->m_notify.update();
            }
        }
    } end{self};
    try {
        auto task = accountServices().refreshDiscovery();
        co_await std::move(task);
    } catch (...) {
        // A failed discovery does not stop the refresh; the session is still reloaded below with
        // what is already known.
        logWarning(QStringLiteral("hosted account discovery deferred (%1)")
                       .arg(errorTypeName(std::current_exception())));
    }
    // Discovery may have led to a different session. Continuing would then refresh a controller
    // that the application no longer uses.
    if (!self || currentSession() != session) {
        co_return;
    }
    bool ok = false;
    // A sealed credential means the earlier restore is still open, so that is retried; otherwise
    // the running session reloads its data.
    if (session->hasSealedCredential()) {
        auto task = session->retryRestoreTrustedCredential();
        ok = co_await std::move(task);
    } else {
        auto task = session->refresh();
        ok = co_await std::move(task);
    }
    // Checked again after the second await, so a profile is synced only for the session that is
    // still current.
    if (ok && self && currentSession() == session) {
        auto task = syncSubscription(session);
        co_await std::move(task);
    }
}

void AccountViewState::logout() {
    runUnawaited(logoutFlow());
}

QCoro::Task<void> AccountViewState::logoutFlow() {
    if (!m_session || busy()) {
        co_return;
    }
    QPointer<AccountViewState> self(this);
    const auto session = m_session;
    MessageOptions options;
    const AppLocalizations& l = currentAppLocalizations();
    options.title = l.hostedSignOutTitle();
    options.confirmText = l.hostedLogout();
    options.cancelText = l.cancel();
    auto ask = globalState().showMessage(l.hostedSignOutQuestion(), options);
    const auto answer = co_await std::move(ask);
    // Only an explicit yes continues. After this line no member is used, so the sign-out runs to
    // its end even if the screen is deleted on the way.
    if (answer != true || !self) {
        co_return;
    }
    // Each step runs whatever the one before did; the failures are told once at the end.
    bool cleanUpFailed = false;
    // The steps are kept as member pointers, not as tasks, because a QCoro task starts as soon as
    // it is created. Calling each one inside the loop keeps them in order and puts its exceptions
    // within the try block.
    const std::array<QCoro::Task<void> (AccountServices::*)(), 2> steps = {
        &AccountServices::stopProxy, &AccountServices::switchOffTunAndSystemProxy};
    for (const auto step : steps) {
        try {
            auto task = (accountServices().*step)();
            co_await std::move(task);
        } catch (...) {
            cleanUpFailed = true;
            logWarning(QStringLiteral("hosted sign-out clean-up failed (%1)")
                           .arg(errorTypeName(std::current_exception())));
        }
    }
    try {
        // The session is signed out after the proxy steps, and also when one of them failed.
        auto task = session->logout();
        co_await std::move(task);
    } catch (...) {
        cleanUpFailed = true;
        logWarning(QStringLiteral("hosted sign-out could not clear the credential (%1)")
                       .arg(errorTypeName(std::current_exception())));
    }
    // The account page is opened whether or not the clean-up succeeded; a failure only adds the
    // message below.
    setCurrentPage(QStringLiteral("account"));
    if (cleanUpFailed) {
        notify(currentAppLocalizations().hostedSignOutCleanupFailed());
    }
}

} // namespace app::account
