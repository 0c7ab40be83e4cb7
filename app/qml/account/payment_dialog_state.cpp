/*
 * Carries one order from checkout to a reported payment. startCheckoutFlow() asks the panel for a
 * checkout, opens the payment address or copies it to the clipboard, and then starts polling. The
 * timer's ticks and checkNow() share checkStatus(), which m_checking limits to one request at a
 * time. A completed order stops the polling and emits finished(true). After an await the code
 * tests a weak pointer to this object before it touches members. commerceMessageFor() turns a
 * caught error into text for this and other screens.
 */
#include "account/payment_dialog_state.h"

#include "account/account_rules.h"
#include "account/account_services.h"
#include "common/async/future.h"
#include "controller/global_state.h"
#include "core/user_error_message.h"
#include "hosted/panel/hosted_api_errors.h"
#include "l10n/l10n.h"

#include <QPointer>
#include <QUrl>

namespace app::account {

// The stored exception is rethrown because only a catch clause can tell its type. The pointer must
// not be null, as std::rethrow_exception requires. Something that is neither a panel error nor a
// std::exception gets the fallback text.
QString commerceMessageFor(std::exception_ptr error) {
    const QString fallback = currentAppLocalizations().hostedOperationFailed();
    try {
        std::rethrow_exception(error);
    } catch (const HostedApiException& e) {
        return userFacingErrorMessage(e.message(), fallback);
    } catch (const std::exception& e) {
        return userFacingErrorMessage(e, fallback);
    } catch (...) {
        return fallback;
    }
}

PaymentDialogState::PaymentDialogState(QObject* parent)
    : QObject(parent) {
    try {
        m_session = requireSession();
    } catch (const StateError& e) {
        m_statusMessage = e.message();
    }
    m_notify.take();
}

PaymentDialogState::~PaymentDialogState() {
    // The timer lives in accountTimers(), not in this object, so a pending tick has to be
    // cancelled here.
    cancelPolling();
}

// The setters share one pattern and notify only on a real change. They leave the signals to the
// notifier, since one value can alter several properties: a new fee also changes payAmountText and
// feeText.
#define APP_PAYMENT_SETTER(setter, member, type)                                                   \
    void PaymentDialogState::setter(type value) {                                                  \
        if (member != value) {                                                                     \
            member = value;                                                                        \
            m_notify.update();                                                                     \
        }                                                                                          \
    }
APP_PAYMENT_SETTER(setTradeNo, m_tradeNo, const QString&)
APP_PAYMENT_SETTER(setTotalAmount, m_total, qint64)
APP_PAYMENT_SETTER(setPlanName, m_planName, const QString&)
APP_PAYMENT_SETTER(setPeriodLabel, m_periodLabel, const QString&)
APP_PAYMENT_SETTER(setMethodId, m_methodId, qint64)
APP_PAYMENT_SETTER(setMethodName, m_methodName, const QString&)
APP_PAYMENT_SETTER(setFee, m_fee, qint64)
#undef APP_PAYMENT_SETTER

namespace {
QString sessionSymbol(const std::shared_ptr<HostedSessionController>& session) {
    return currencySymbol(session ? session->userConfig().currencySymbol : QString());
}
} // namespace

QString PaymentDialogState::payAmountText() const {
    // The fee counts only when there is something to pay: a total of 1000 with a fee of 50 shows
    // 1050, a total of 0 with the same fee shows 0.
    return moneyFixed(m_total + (m_total > 0 ? m_fee : 0), sessionSymbol(m_session));
}

QString PaymentDialogState::totalText() const {
    return moneyFixed(m_total, sessionSymbol(m_session));
}

QString PaymentDialogState::feeText() const {
    return m_total > 0 && m_fee > 0 ? moneyFixed(m_fee, sessionSymbol(m_session)) : QString();
}

QString PaymentDialogState::authData() const {
    return m_session ? m_session->authData().value_or(QString()) : QString();
}

void PaymentDialogState::startCheckout() {
    runUnawaited(startCheckoutFlow());
}

QCoro::Task<void> PaymentDialogState::startCheckoutFlow() {
    // m_launched is set only once the checkout request has succeeded, so a failed request can be
    // tried again but a launched checkout cannot be started twice.
    if (!m_session || m_launching || m_launched) {
        co_return;
    }
    QPointer<PaymentDialogState> self(this);
    const auto session = m_session;
    m_launching = true;
    m_statusMessage.clear();
    m_notify.update();
    std::optional<HostedCheckoutResult> result;
    std::exception_ptr failure;
    try {
        auto task = session->api()->checkoutOrder(authData(), m_methodId, m_tradeNo);
        result = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    m_launching = false;
    if (failure) {
        m_statusMessage = commerceMessageFor(failure);
        m_notify.update();
        co_return;
    }
    // The checkout counts as launched whichever branch follows, and polling starts after each of
    // them: an address that could not be opened here may still be paid from the clipboard.
    m_launched = true;
    if (result->completedInline()) {
        m_statusMessage = currentAppLocalizations().hostedPaymentConfirmedOpening();
    } else if (const auto url = result->paymentUrl()) {
        if (!openPaymentTarget(*url)) {
            copyToClipboard(*url);
            m_statusMessage = currentAppLocalizations().hostedPaymentAppFailed();
        }
    } else {
        m_statusMessage = currentAppLocalizations().hostedPaymentNoAddress();
    }
    m_notify.update();
    startPolling();
}

bool PaymentDialogState::openPaymentTarget(const QString& url) {
    if (!isOpenablePaymentTarget(url)) {
        return false;
    }
    const QString target = url.trimmed();
    // An exception from the launcher is treated like a refusal, so the caller falls back to
    // copying the address.
    try {
        return globalState().openExternal(QUrl(target, QUrl::StrictMode));
    } catch (...) {
        return false;
    }
}

void PaymentDialogState::startPolling() {
    cancelPolling();
    // Each run starts its count anew, so it has the full number of ticks again.
    m_ticks = 0;
    scheduleTick();
}

void PaymentDialogState::scheduleTick() {
    QPointer<PaymentDialogState> self(this);
    m_pollTimer = accountTimers().start(kPollInterval, [self] {
        if (!self) {
            return;
        }
        // This timer has fired, so its id is dropped before anything else. cancelPolling() then
        // has no spent timer to cancel, and polling() turns false after the last tick.
        self->m_pollTimer.reset();
        ++self->m_ticks;
        // The timer is periodic: the next tick is due whatever this check takes.
        if (self->m_ticks < kPollTicks) {
            self->scheduleTick();
        }
        runUnawaited([](QPointer<PaymentDialogState> state) -> QCoro::Task<void> {
            auto check = state->checkStatus(true);
            const bool final = co_await std::move(check);
            // The next tick is already armed by now, so a final answer has to cancel it. This also
            // ends the polling for an order that is final without being completed.
            if (final && state) {
                state->cancelPolling();
            }
        }(self));
    });
}

void PaymentDialogState::cancelPolling() {
    if (m_pollTimer) {
        accountTimers().cancel(*m_pollTimer);
        m_pollTimer.reset();
    }
}

void PaymentDialogState::stop() {
    cancelPolling();
}

void PaymentDialogState::checkNow() {
    runUnawaited(discardResult(checkStatus(false)));
}

QCoro::Task<bool> PaymentDialogState::checkStatus(bool silent) {
    // False here means only that this call learned nothing final; a tick that meets a running
    // check is simply skipped.
    if (!m_session || m_checking) {
        co_return false;
    }
    QPointer<PaymentDialogState> self(this);
    const auto session = m_session;
    m_checking = true;
    m_notify.update();
    std::optional<int64_t> status;
    std::exception_ptr failure;
    try {
        auto task = session->api()->checkOrder(authData(), m_tradeNo);
        status = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return false;
    }
    m_checking = false;
    if (failure) {
        // A failed silent check leaves the message as it was, and the false result lets the
        // polling go on.
        if (!silent) {
            m_statusMessage = commerceMessageFor(failure);
        }
        m_notify.update();
        co_return false;
    }
    const PaymentStatusOutcome outcome = paymentStatusOutcome(*status, silent);
    // An empty text keeps the message already shown, such as the one from the checkout.
    if (!outcome.text.isEmpty()) {
        m_statusMessage = outcome.text;
    }
    m_notify.update();
    if (outcome.completed) {
        cancelPolling();
        // The signal comes after all changes to members, since a handler may close the dialog; the
        // return below reads only a local.
        emit finished(true);
    }
    co_return outcome.final;
}

} // namespace app::account
