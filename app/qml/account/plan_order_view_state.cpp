/*
 * Offers one plan's periods and payment methods and carries the purchase through to the refreshed
 * account. setPlan() sets the plan and its first period, loadMethodsFlow() fetches the methods,
 * and periods() and methods() build their lists anew on each call. createAndPayFlow() asks before
 * replacing a plan, deals with an earlier open order, creates the new one, shows the payment
 * dialog and refreshes the session once paid. While m_paying is set the period is locked and a
 * second purchase is refused. Errors in paying are shown as notifications, errors in loading go to
 * m_error.
 */
#include "account/plan_order_view_state.h"

#include "account/account_rules.h"
#include "account/account_services.h"
#include "account/payment_dialog_state.h"
#include "common/async/future.h"
#include "controller/global_state.h"
#include "hosted/panel/hosted_api_errors.h"
#include "l10n/l10n.h"

#include <QPointer>
#include <QUrl>

namespace app::account {

PlanOrderViewState::PlanOrderViewState(QObject* parent)
    : QObject(parent) {
    try {
        m_session = requireSession();
    } catch (const StateError& e) {
        m_error = e.message();
        // loadMethodsFlow() returns early without a session and would not clear this flag, so the
        // page would seem to load forever.
        m_loading = false;
    }
}

void PlanOrderViewState::setPlanId(qint64 id) {
    if (!m_session) {
        return;
    }
    // An id that the session's plans do not contain leaves the current plan and period as they
    // are.
    for (const HostedPlan& plan : m_session->plans()) {
        if (plan.id == id) {
            setPlan(plan);
            return;
        }
    }
}

void PlanOrderViewState::setPlan(HostedPlan plan) {
    m_plan = std::move(plan);
    const auto prices = m_plan.purchasePrices();
    // The first purchasable period is preselected. A plan without prices falls back to the month,
    // for which selectedPrice() then finds nothing.
    m_period = prices.isEmpty() ? HostedPlanPeriod::month : prices.front().period;
    m_notify.update();
}

QString PlanOrderViewState::periodKey() const {
    return HostedPlanPeriodApi::apiValue(m_period);
}

std::optional<int64_t> PlanOrderViewState::selectedPrice() const {
    for (const HostedPlanPrice& price : m_plan.purchasePrices()) {
        if (price.period == m_period) {
            return price.amount;
        }
    }
    return std::nullopt;
}

// The key of each entry is the period's API value, the same text that selectPeriod() compares
// with.
QVariantList PlanOrderViewState::periods() const {
    const QString symbol = currencySymbol(m_session ? m_session->userConfig().currencySymbol : "");
    QVariantList list;
    for (const HostedPlanPrice& price : m_plan.purchasePrices()) {
        list.append(
            QVariantMap{{QStringLiteral("key"), HostedPlanPeriodApi::apiValue(price.period)},
                        {QStringLiteral("label"), periodLabel(price.period)},
                        {QStringLiteral("price"), moneyCompact(price.amount, symbol)},
                        {QStringLiteral("selected"), price.period == m_period}});
    }
    return list;
}

QVariantList PlanOrderViewState::methods() const {
    const QString symbol = currencySymbol(m_session ? m_session->userConfig().currencySymbol : "");
    const auto price = selectedPrice();
    QVariantList list;
    for (const HostedPaymentMethod& method : m_methods) {
        // The fee depends on the selected period's price, so this list changes with the period.
        // Without a price the fee is 0 and the line says that there is none.
        const int64_t fee = price ? method.handlingFeeFor(*price) : 0;
        const QUrl icon(method.icon.value_or(QString()).trimmed(), QUrl::StrictMode);
        // Only an https address with a host is passed on; a missing, malformed or plain http icon
        // becomes an empty string.
        const bool iconUsable =
            icon.isValid() && icon.scheme() == u"https" && !icon.host().isEmpty();
        list.append(QVariantMap{
            {QStringLiteral("id"), QVariant::fromValue<qint64>(method.id)},
            {QStringLiteral("name"), method.name},
            {QStringLiteral("feeLine"),
             fee > 0 ? currentAppLocalizations().hostedHandlingFee(moneyCompact(fee, symbol))
                     : currentAppLocalizations().hostedNoHandlingFee()},
            {QStringLiteral("icon"), iconUsable ? icon.toString() : QString()}});
    }
    return list;
}

void PlanOrderViewState::selectPeriod(const QString& key) {
    if (m_paying) {
        return;
    }
    for (const HostedPlanPrice& price : m_plan.purchasePrices()) {
        // An unknown key changes nothing, and choosing the current period again sends no
        // notification.
        if (HostedPlanPeriodApi::apiValue(price.period) == key && price.period != m_period) {
            m_period = price.period;
            m_notify.update();
        }
    }
}

// Throws instead of returning an empty text, so callers use it inside their try block and report
// an expired session like a panel error.
QString PlanOrderViewState::authDataOrThrow() const {
    const QString auth = m_session ? m_session->authData().value_or(QString()) : QString();
    if (auth.isEmpty()) {
        throw HostedApiException(currentAppLocalizations().errorSessionExpired());
    }
    return auth;
}

void PlanOrderViewState::loadMethods() {
    runUnawaited(loadMethodsFlow());
}

QCoro::Task<void> PlanOrderViewState::loadMethodsFlow() {
    if (!m_session) {
        co_return;
    }
    QPointer<PlanOrderViewState> self(this);
    // The flow keeps the session alive by itself, since this page may be destroyed while the
    // request is under way.
    const auto session = m_session;
    m_loading = true;
    m_error.reset();
    m_notify.update();
    try {
        auto task = session->api()->getPaymentMethods(authDataOrThrow());
        const auto methods = co_await std::move(task);
        if (!self) {
            co_return;
        }
        // Only a successful load replaces the methods; after a failure the earlier ones stay
        // beside the error.
        m_methods = offeredPaymentMethods(methods);
    } catch (...) {
        if (!self) {
            co_return;
        }
        m_error = commerceMessageFor(std::current_exception());
    }
    m_loading = false;
    m_notify.update();
}

// The texts are taken by value so that they live as long as the question is open. No member is
// used after the await, so the answer still arrives if the page is gone; callers test that
// themselves.
QCoro::Task<bool> PlanOrderViewState::confirm(QString title, QString message, QString confirmText) {
    auto ask = globalState().showCommonDialog(kConfirmDialog,
                                              {{QStringLiteral("title"), title},
                                               {QStringLiteral("message"), message},
                                               {QStringLiteral("confirmText"), confirmText}});
    const auto answer = co_await std::move(ask);
    // A dialog closed without an answer counts as no.
    co_return answer && answer->toBool();
}

void PlanOrderViewState::pay(qint64 methodId) {
    for (const HostedPaymentMethod& method : m_methods) {
        if (method.id == methodId) {
            // The flow gets its own copy of the method, because a reload can replace m_methods
            // while it runs.
            runUnawaited(createAndPayFlow(method));
            return;
        }
    }
}

QCoro::Task<void> PlanOrderViewState::createAndPayFlow(HostedPaymentMethod method) {
    if (!m_session || m_paying) {
        co_return;
    }
    QPointer<PlanOrderViewState> self(this);
    const auto session = m_session;
    // Plan and period are copied at the start, so the order is made for what was chosen when
    // paying began, even if setPlan() is called during a wait.
    const HostedPlan plan = m_plan;
    const HostedPlanPeriod period = m_period;
    // Without account data the current plan is passed as 0.
    const int64_t currentPlan = session->account() ? session->account()->planId : 0;
    if (asksPlanReplacement(session->canUseService(), currentPlan, plan.id, period)) {
        const AppLocalizations& l = currentAppLocalizations();
        auto ask = confirm(l.hostedPurchaseConfirm(), l.hostedPurchaseReplacesPlan(), l.hostedOk());
        if (!co_await std::move(ask) || !self) {
            co_return;
        }
    }
    m_paying = true;
    m_notify.update();
    // Whatever happens from here, a page still shown ends idle.
    struct EndPaying {
        QPointer<PlanOrderViewState> self;
        // The destructor runs on each co_return below and after an exception. It tests m_paying so
        // that nothing is notified again once the flag has been cleared.
        ~EndPaying() {
            if (self && self->m_paying) {
                self->m_paying = false;
                self->m_notify.update();
            }
        }
    } end{self};
    try {
        const QString auth = authDataOrThrow();
        auto ordersTask = session->api()->getOrders(auth);
        const auto orders = co_await std::move(ordersTask);
        // The first order with status 1 or 0 decides, in the sequence the panel returned. For
        // statuses 3, 1, 0 the 3 is passed over and the purchase stops at the 1 with a notice.
        for (const HostedOrder& earlier : orders) {
            if (earlier.status == 1) {
                if (self) {
                    notify(currentAppLocalizations().hostedOrderActivatingTryLater());
                }
                co_return;
            }
            if (earlier.status == 0) {
                if (!self) {
                    co_return;
                }
                const AppLocalizations& l = currentAppLocalizations();
                auto ask = confirm(l.hostedUnfinishedOrder(), l.hostedUnfinishedOrderMessage(),
                                   l.hostedCancelOldOrder());
                // The old order is cancelled only after a yes and only while the page is still
                // there; otherwise the flow ends with nothing changed on the panel.
                if (!co_await std::move(ask) || !self) {
                    co_return;
                }
                auto cancel = session->api()->cancelOrder(auth, earlier.tradeNo);
                co_await std::move(cancel);
                // After one cancellation the search ends and the new order is created.
                break;
            }
        }
        // This request and the next use only local copies, so the page is not tested between them,
        // only before its members are used again.
        auto create = session->api()->createOrder(auth, period, plan.id);
        const QString tradeNo = co_await std::move(create);
        // Creating returns just the order's number; the total and the plan's name for the dialog
        // come from this second request.
        auto detail = session->api()->getOrderDetail(auth, tradeNo);
        const HostedOrder order = co_await std::move(detail);
        if (!self) {
            co_return;
        }
        // The page turns idle before the dialog opens, not when it closes, and the guard above
        // then finds nothing left to do.
        m_paying = false;
        m_notify.update();
        // A missing or blank plan name is replaced by the general word for a plan.
        const QString planName = order.plan && !order.plan->name.trimmed().isEmpty()
                                     ? order.plan->name.trimmed()
                                     : currentAppLocalizations().hostedPlan();
        DialogOptions options;
        options.dismissible = false;
        // The fee is worked out from the order's own total, not from the listed price that
        // methods() uses. An order with a total of 0 carries no fee.
        auto dialog = globalState().showCommonDialog(
            kPaymentDialog,
            {{QStringLiteral("tradeNo"), order.tradeNo},
             {QStringLiteral("totalAmount"), QVariant::fromValue<qint64>(order.totalAmount)},
             {QStringLiteral("planName"), planName},
             {QStringLiteral("periodLabel"), periodLabel(period)},
             {QStringLiteral("methodId"), QVariant::fromValue<qint64>(method.id)},
             {QStringLiteral("methodName"), method.name},
             {QStringLiteral("fee"),
              QVariant::fromValue<qint64>(
                  order.totalAmount > 0 ? method.handlingFeeFor(order.totalAmount) : 0)}},
            options);
        const auto paid = co_await std::move(dialog);
        // Closing without an answer or with false ends the flow without a message.
        if (!(paid && paid->toBool()) || !self) {
            co_return;
        }
        // The session is refreshed before completed() is emitted, so listeners are told only after
        // the account data has been asked for again.
        auto refresh = session->refresh();
        co_await std::move(refresh);
        if (self) {
            notify(currentAppLocalizations().hostedOrderPaidActivated());
            emit completed();
        }
    } catch (...) {
        // A failure is shown only while the page still exists; after that the error is dropped.
        if (self) {
            notify(commerceMessageFor(std::current_exception()));
        }
    }
}

} // namespace app::account
