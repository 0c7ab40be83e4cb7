// The session's sign-in, registration and account operations: the classification of sign-in
// failures, the remembered logins of the current API origin, and the list refreshes and commands
// of the panel, each with its own busy flag and error text.

#include "hosted/session/hosted_session_controller.h"

#include "common/log/log.h"
#include "hosted/panel/hosted_api_errors.h"
#include "l10n/l10n.h"

namespace app {

namespace {

// Yields the HTTP status for an API exception and an empty optional for everything else. An empty
// optional equals no number, so callers can compare with 401 without testing for a value first.
std::optional<int> statusOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const HostedApiException& e) {
        return e.statusCode();
    } catch (...) {
        return std::nullopt;
    }
}

QString typeNameOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return e.typeName();
    } catch (...) {
        return QStringLiteral("Exception");
    }
}

// Tells whether rethrowing this failure will land in a HostedApiException handler;
// runListOperation relies on that before it reads the API's own text, as its handler there takes
// no other type.
bool isApiError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const HostedApiException&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// The request is wrapped and not started here, so that authenticate can refuse it while the
// controller is busy, before anything is sent. The final true turns on the credential-rejection
// flag and the diagnostics text.
QCoro::Task<bool> HostedSessionController::login(QString email, QString password) {
    std::function<QCoro::Task<HostedAuthData>()> action = [this, email, password] {
        return m_in.api->login(email, password);
    };
    co_return co_await authenticate(std::move(action), email, password, true);
}

QCoro::Task<bool> HostedSessionController::registerAccount(QString email, QString emailCode,
                                                           QString inviteCode, QString password) {
    std::function<QCoro::Task<HostedAuthData>()> action = [this, email, emailCode, inviteCode,
                                                           password] {
        return m_in.api->registerAccount(email, emailCode, inviteCode, password, QString());
    };
    co_return co_await authenticate(std::move(action), email, password, false);
}

// Runs the request, then treats the credential it returns as provisional: it is set in memory,
// validated by loading the account, and only then stored. A failed validation either keeps the
// session, when the error is transient and the credential is still the current one, or rolls it
// back. When the controller is busy, the call returns false and changes nothing.
QCoro::Task<bool>
HostedSessionController::authenticate(std::function<QCoro::Task<HostedAuthData>()> action,
                                      QString email, QString password, bool credentialsLogin) {
    if (m_busy) {
        co_return false;
    }
    // Moving the generation on makes list answers and saved-login reads that began earlier drop
    // their results when they arrive.
    ++m_generation;
    m_errorMessage.reset();
    if (credentialsLogin) {
        m_loginCredentialsRejected = false;
        m_loginDiagnostics.reset();
        m_loginFailureReference.reset();
    }
    setBusy(true);

    std::exception_ptr failure;
    try {
        const HostedAuthData auth = co_await action();
        const int64_t signedInAt = now();
        const HostedCredential credential{currentOrigin(), auth.authData, signedInAt};
        m_credential = credential;
        // The failure is carried out of the handler as a pointer because C++ forbids co_await
        // inside a catch block, and both recovery paths below have to await the credential store.
        std::exception_ptr validationFailure;
        try {
            // Validated under this sign-in's own generation: a refresh still in flight for an
            // earlier credential (a restore that timed out) would end quietly for this one.
            co_await refreshAccountData(true);
            // The refresh can return normally and still leave no usable session: the credential
            // may have been cleared or replaced during the await, or no account may have been
            // loaded. Each of these counts as a failed validation.
            if (!m_credential || m_credential->authData != credential.authData || !m_account) {
                throw StateError(QStringLiteral("Authenticated session validation was not saved."));
            }
            // This method stores the credential only after validation. An exception from these
            // steps reaches the same handler as a failed validation and so leads to the same
            // choice between keeping the session and rolling it back.
            co_await m_in.credentialStore->write(*m_credential);
            co_await clearSignOutMarker();
            m_credentialSealed = false;
            co_await NativeIosSessionBridge::save();
            co_await rememberLoginCredential(email, password);
        } catch (...) {
            validationFailure = std::current_exception();
        }
        if (validationFailure) {
            // The comparison of authData matters because of the awaits in between: a lease must
            // not be started on behalf of a credential that has since been replaced.
            if (isTransientLoginValidationError(validationFailure) && m_credential &&
                m_credential->authData == credential.authData) {
                // Signed in on a fresh lease; the account data follows with a later refresh.
                m_offlineLeaseStartedAt = signedInAt;
                m_leaseExpired = false;
                m_credentialSealed = false;
                try {
                    co_await m_in.credentialStore->write(credential);
                    co_await clearSignOutMarker();
                } catch (const std::exception&) {
                    logWarning(QStringLiteral("Hosted credential could not be stored."));
                }
                m_errorMessage.reset();
                co_await rememberLoginCredential(email, password);
                notify();
                m_initialized = true;
                setBusy(false);
                co_return true;
            }
            // The rollback drops the in-memory session as a whole before it clears the store. A
            // store that cannot be cleared is only logged, so that the validation failure remains
            // the error reported to the caller.
            m_credential.reset();
            m_offlineLeaseStartedAt.reset();
            m_account.reset();
            m_subscription.reset();
            try {
                co_await m_in.credentialStore->clear();
            } catch (const std::exception&) {
                logWarning(QStringLiteral("Hosted credential store could not be cleared."));
            }
            std::rethrow_exception(validationFailure);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        m_initialized = true;
        setBusy(false);
        co_return isAuthenticated();
    }

    const bool rejected = credentialsLogin && isLoginCredentialsError(failure);
    m_loginCredentialsRejected = rejected;
    m_errorMessage = rejected ? loginErrorMessage(failure) : messageFor(failure);
    if (credentialsLogin) {
        // The same reference goes into the diagnostics text and the log line, so a failure
        // reported by a user can be matched to its log entry. Without an HTTP status the text
        // omits that line, while the log writes "none".
        const QString reference = loginFailureReferenceAt(now());
        m_loginFailureReference = reference;
        const AppLocalizations& l = currentAppLocalizations();
        QStringList lines{l.hostedLoginDiagnostics(), l.hostedLoginDiagReference(reference),
                          l.hostedLoginDiagErrorType(typeNameOf(failure))};
        const auto status = statusOf(failure);
        if (status) {
            lines << l.hostedLoginDiagHttpStatus(QString::number(*status));
        }
        lines << l.hostedLoginDiagHint(m_errorMessage.value_or(l.hostedLoginFailed()));
        m_loginDiagnostics = lines.join(QLatin1Char('\n'));
        logWarning(QStringLiteral("[AUTH] login failed reference=") + reference +
                   QStringLiteral(" type=") + typeNameOf(failure) + QStringLiteral(" status=") +
                   (status ? QString::number(*status) : QStringLiteral("none")) +
                   QStringLiteral(" message=") +
                   m_errorMessage.value_or(QStringLiteral("unknown")));
    }
    m_initialized = true;
    setBusy(false);
    co_return false;
}

// Runs a one-off request under the same busy flag as sign-in, so neither can start while the other
// is running. The outcome is only success or failure, with the reason in m_errorMessage; a call
// refused because of the flag leaves the earlier message in place.
QCoro::Task<bool> HostedSessionController::runAction(std::function<QCoro::Task<void>()> action) {
    if (m_busy) {
        co_return false;
    }
    setBusy(true);
    m_errorMessage.reset();
    bool ok = true;
    try {
        co_await action();
    } catch (...) {
        m_errorMessage = messageFor(std::current_exception());
        ok = false;
    }
    setBusy(false);
    co_return ok;
}

QCoro::Task<bool> HostedSessionController::sendEmailVerification(QString email, bool forReset) {
    std::function<QCoro::Task<void>()> action = [this, email, forReset] {
        return m_in.api->sendEmailVerification(email, forReset, QString());
    };
    co_return co_await runAction(std::move(action));
}

QCoro::Task<bool> HostedSessionController::resetPassword(QString email, QString emailCode,
                                                         QString password) {
    std::function<QCoro::Task<void>()> action = [this, email, emailCode, password] {
        return m_in.api->resetPassword(email, emailCode, password);
    };
    co_return co_await runAction(std::move(action));
}

// --- remembered logins ---

QList<HostedLoginCredential>
HostedSessionController::loginsOfCurrentOrigin(const QList<HostedLoginCredential>& all) const {
    QList<HostedLoginCredential> result;
    QString origin;
    try {
        origin = currentOrigin();
    } catch (const std::exception&) {
        return result;
    }
    for (const auto& login : all) {
        // The try sits inside the loop so that one unreadable entry costs only itself and not the
        // rest of the list.
        try {
            if (normalizeBaseUrl(login.apiBaseUrl) == origin) {
                result.append(login);
            }
        } catch (const std::exception&) {
            // a login of an origin that no longer parses is not shown
        }
    }
    return result;
}

QCoro::Task<void> HostedSessionController::loadSavedLoginCredentials() {
    // Noted before the read: a sign-in or a disposal during it makes the result stale, and it is
    // dropped without a notification. The failure path has the same test, since a read error would
    // otherwise empty a newer list.
    const uint64_t generation = m_generation;
    try {
        const auto all = co_await m_in.loginCredentialStore->read();
        if (m_disposed || m_generation != generation) {
            co_return;
        }
        m_savedLogins = loginsOfCurrentOrigin(all);
    } catch (const std::exception&) {
        if (m_disposed || m_generation != generation) {
            co_return;
        }
        m_savedLogins.clear();
    }
    notify();
}

// Runs at the end of a successful sign-in, so a standard exception is logged and swallowed here
// and does not undo the session. A blank address or an empty password is not saved.
QCoro::Task<void> HostedSessionController::rememberLoginCredential(QString email,
                                                                   QString password) {
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty() || password.isEmpty()) {
        co_return;
    }
    try {
        HostedLoginCredential login{currentOrigin(), trimmed, password, now()};
        co_await m_in.loginCredentialStore->write(std::move(login));
        const auto all = co_await m_in.loginCredentialStore->read();
        m_savedLogins = loginsOfCurrentOrigin(all);
        notify();
    } catch (const std::exception&) {
        logInfo(QStringLiteral("Hosted login was not remembered."));
    }
}

QCoro::Task<void> HostedSessionController::removeSavedLoginCredential(HostedLoginCredential login) {
    try {
        co_await m_in.loginCredentialStore->remove(login);
        QList<HostedLoginCredential> rest;
        for (const auto& saved : m_savedLogins) {
            const bool same =
                normalizeBaseUrl(saved.apiBaseUrl) == normalizeBaseUrl(login.apiBaseUrl) &&
                saved.email.trimmed().toLower() == login.email.trimmed().toLower();
            if (!same) {
                rest.append(saved);
            }
        }
        m_savedLogins = rest;
        notify();
    } catch (const std::exception&) {
        logInfo(QStringLiteral("Hosted remembered login was not removed."));
    }
}

// --- lists and commands ---

QCoro::Task<bool> HostedSessionController::runListOperation(
    bool HostedSessionController::*busyFlag,
    std::optional<QString> HostedSessionController::*errorField,
    std::function<QCoro::Task<std::function<void()>>(QString)> work, bool rawApiMessage) {
    // Common frame of the list refreshes and panel commands. The caller names its busy flag and
    // error field by member pointer, so different lists can load side by side while a second
    // request on the same flag is refused. The work has two stages: it awaits the API and returns
    // a closure, and that closure alone writes the results to the controller.
    if (!m_credential || this->*busyFlag) {
        co_return false;
    }
    // Answers belong to the session that asked: one that arrives after a sign-out or another
    // sign-in is dropped, so that no user's data shows in another's session.
    const uint64_t generation = m_generation;
    // Copied into the coroutine frame because the flag must stay readable after the controller is
    // gone, when reading m_disposed or m_generation would touch freed memory.
    const std::shared_ptr<bool> alive = m_alive;
    this->*busyFlag = true;
    notify();
    if (errorField) {
        (this->*errorField).reset();
    }
    std::exception_ptr failure;
    try {
        // The callable is a parameter of this coroutine and so lives in its frame; the lambda
        // coroutines passed in read their captures from there for as long as they run.
        const auto apply = co_await work(m_credential->authData);
        // The order of the tests matters: members may be read only once *alive has held. A dropped
        // answer still returns true below, so true means that the request worked, not that the
        // lists changed.
        if (*alive && !m_disposed && m_generation == generation) {
            apply();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A request still running when the controller went (a quit) ends here.
    if (!*alive) {
        co_return false;
    }
    if (!failure) {
        this->*busyFlag = false;
        notify();
        co_return true;
    }
    QString text;
    if (rawApiMessage && isApiError(failure)) {
        try {
            std::rethrow_exception(failure);
        } catch (const HostedApiException& e) {
            text = e.message();
        }
    } else {
        text = messageFor(failure);
    }
    const auto status = statusOf(failure);
    const bool unauthorized = status == 401 || status == 403;
    // Evaluated once, before the logout, so that the text set after it is still accepted even if
    // the logout moves the generation on.
    const bool current = !m_disposed && m_generation == generation;
    if (rawApiMessage && errorField && current) {
        this->*errorField = text; // cleared again by the logout below
    }
    // Only an answer to the current session may end it: a late 401 for an earlier credential must
    // not sign out the user who has signed in since. A failure without a status never gets here.
    if (unauthorized && current) {
        co_await logoutRefusedCredential();
    }
    // Set after the logout, so that the reason is still there once the session has ended.
    if (!rawApiMessage && errorField && current) {
        this->*errorField = text;
    }
    this->*busyFlag = false;
    notify();
    co_return false;
}

QCoro::Task<bool> HostedSessionController::refreshPlans() {
    std::function<QCoro::Task<std::function<void()>>(QString)> work =
        [this](QString auth) -> QCoro::Task<std::function<void()>> {
        // Called before the plans are awaited, so the two requests can overlap. The config is an
        // extra: a standard exception from it is swallowed and the earlier m_userConfig stays,
        // whereas a failed plans request fails the whole refresh.
        auto configTask = m_in.api->getUserConfig(auth);
        const auto plans = co_await m_in.api->getPlans(auth);
        std::optional<HostedUserConfig> config;
        try {
            config = co_await configTask;
        } catch (const std::exception&) {
        }
        co_return [this, plans, config] {
            m_plans = plans;
            if (config) {
                m_userConfig = *config;
            }
        };
    };
    co_return co_await runListOperation(&HostedSessionController::m_plansBusy,
                                        &HostedSessionController::m_plansErrorMessage,
                                        std::move(work), true);
}

QCoro::Task<bool> HostedSessionController::refreshInvite() {
    std::function<QCoro::Task<std::function<void()>>(QString)> work =
        [this](QString auth) -> QCoro::Task<std::function<void()>> {
        // As with the plans, the config only accompanies the main answer, and m_userConfig is
        // replaced only when a new one arrived.
        auto configTask = m_in.api->getUserConfig(auth);
        const auto overview = co_await m_in.api->getInviteOverview(auth);
        std::optional<HostedUserConfig> config;
        try {
            config = co_await configTask;
        } catch (const std::exception&) {
        }
        co_return [this, overview, config] {
            m_inviteOverview = overview;
            if (config) {
                m_userConfig = *config;
            }
        };
    };
    co_return co_await runListOperation(&HostedSessionController::m_inviteBusy,
                                        &HostedSessionController::m_inviteErrorMessage,
                                        std::move(work));
}

QCoro::Task<bool> HostedSessionController::refreshNotices() {
    std::function<QCoro::Task<std::function<void()>>(QString)> work =
        [this](QString auth) -> QCoro::Task<std::function<void()>> {
        const auto notices = co_await m_in.api->getNotices(auth);
        co_return [this, notices] { m_notices = notices; };
    };
    co_return co_await runListOperation(&HostedSessionController::m_noticesBusy,
                                        &HostedSessionController::m_noticesErrorMessage,
                                        std::move(work));
}

QCoro::Task<bool> HostedSessionController::refreshTickets() {
    std::function<QCoro::Task<std::function<void()>>(QString)> work =
        [this](QString auth) -> QCoro::Task<std::function<void()>> {
        const auto tickets = co_await m_in.api->getTickets(auth);
        co_return [this, tickets] { m_tickets = tickets; };
    };
    co_return co_await runListOperation(&HostedSessionController::m_ticketsBusy,
                                        &HostedSessionController::m_ticketsErrorMessage,
                                        std::move(work));
}

QCoro::Task<bool> HostedSessionController::refreshCommissionRecords(int64_t current,
                                                                    int64_t pageSize) {
    std::function<QCoro::Task<std::function<void()>>(QString)> work =
        [this, current, pageSize](QString auth) -> QCoro::Task<std::function<void()>> {
        const auto page = co_await m_in.api->getCommissionRecords(auth, current, pageSize);
        co_return [this, page] { m_commissionPage = page; };
    };
    // There is no error field here, so a failed page load shows only as a false result; a 401 or
    // 403 still signs the current session out.
    co_return co_await runListOperation(&HostedSessionController::m_commissionBusy, nullptr,
                                        std::move(work));
}

QCoro::Task<bool> HostedSessionController::withdrawCommission(QString account, QString method) {
    std::function<QCoro::Task<std::function<void()>>(QString)> work =
        [this, account, method](QString auth) -> QCoro::Task<std::function<void()>> {
        // The command must succeed before the overview is read again, which then brings the
        // panel's own figures instead of a local calculation. It shares m_inviteBusy with the
        // overview refresh and is refused while one runs.
        co_await m_in.api->withdrawCommission(auth, account, method);
        const auto overview = co_await m_in.api->getInviteOverview(auth);
        co_return [this, overview] { m_inviteOverview = overview; };
    };
    co_return co_await runListOperation(&HostedSessionController::m_inviteBusy,
                                        &HostedSessionController::m_inviteErrorMessage,
                                        std::move(work));
}

QCoro::Task<bool> HostedSessionController::transferCommission(int64_t amount) {
    std::function<QCoro::Task<std::function<void()>>(QString)> work =
        [this, amount](QString auth) -> QCoro::Task<std::function<void()>> {
        // If the command throws, no overview is requested and the old one stays. An error from the
        // second request also makes the result false, although the transfer call had already
        // returned by then.
        co_await m_in.api->transferCommission(auth, amount);
        const auto overview = co_await m_in.api->getInviteOverview(auth);
        co_return [this, overview] { m_inviteOverview = overview; };
    };
    co_return co_await runListOperation(&HostedSessionController::m_inviteBusy,
                                        &HostedSessionController::m_inviteErrorMessage,
                                        std::move(work));
}

QCoro::Task<bool> HostedSessionController::createInviteCode() {
    std::function<QCoro::Task<std::function<void()>>(QString)> work =
        [this](QString auth) -> QCoro::Task<std::function<void()>> {
        co_await m_in.api->createInviteCode(auth);
        const auto overview = co_await m_in.api->getInviteOverview(auth);
        co_return [this, overview] { m_inviteOverview = overview; };
    };
    co_return co_await runListOperation(&HostedSessionController::m_inviteBusy,
                                        &HostedSessionController::m_inviteErrorMessage,
                                        std::move(work));
}

QCoro::Task<bool> HostedSessionController::createTicket(int64_t level, QString message,
                                                        QString subject) {
    std::function<QCoro::Task<std::function<void()>>(QString)> work =
        [this, level, message, subject](QString auth) -> QCoro::Task<std::function<void()>> {
        // Sharing m_ticketsBusy with the ticket refresh means that a repeated call while the first
        // is pending sends no second ticket, and that the list is not reloaded at the same time.
        co_await m_in.api->createTicket(auth, level, message, subject);
        const auto tickets = co_await m_in.api->getTickets(auth);
        co_return [this, tickets] { m_tickets = tickets; };
    };
    co_return co_await runListOperation(&HostedSessionController::m_ticketsBusy,
                                        &HostedSessionController::m_ticketsErrorMessage,
                                        std::move(work));
}

} // namespace app
