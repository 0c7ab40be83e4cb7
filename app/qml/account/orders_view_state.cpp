/*
 * Loads the account's orders and turns them into rows for a QML list. refreshFlow() fetches the
 * orders into m_orders; publish() then filters them by the query, gives each row a key, hands the
 * rows to the model and lets the notifier report the properties. A new query goes through
 * publish() alone, without a request. shown() works out the page to display from the loading flag,
 * the error, the orders and the row count, so those are set before the notifier runs.
 */
#include "account/orders_view_state.h"

#include "account/account_rules.h"
#include "account/account_services.h"
#include "account/payment_dialog_state.h"
#include "common/async/future.h"
#include "hosted/panel/hosted_api_errors.h"
#include "l10n/l10n.h"

#include <QColor>
#include <QPointer>

namespace app::account {

namespace {

// Signed in, but the panel cannot be reached: that is no signed-out account.
bool sessionUnreachable(const HostedSessionController& session) {
    return session.serviceAccessStatus() == HostedServiceAccessStatus::unavailable &&
           (session.isAuthenticated() || session.hasSealedCredential());
}

} // namespace

OrdersViewState::OrdersViewState(QObject* parent)
    : QObject(parent)
    , m_rows(new kit::ItemRows<Row>([](const Row& row) { return row.key; }, rowFields(), this)) {
    try {
        m_session = requireSession();
    } catch (const StateError& e) {
        // With no session this message stays: refreshFlow() returns before it would reset the
        // error, so shown() keeps giving "error".
        m_error = e.message();
    }
}

void OrdersViewState::setQuery(const QString& text) {
    if (m_query != text) {
        m_query = text;
        publish();
    }
}

QList<HostedOrder> OrdersViewState::filtered() const {
    QList<HostedOrder> shown;
    for (const HostedOrder& order : m_orders) {
        if (orderMatches(order, m_query)) {
            shown.append(order);
        }
    }
    return shown;
}

QString OrdersViewState::currency() const {
    return currencySymbol(m_session ? m_session->userConfig().currencySymbol : "");
}

std::vector<kit::ItemRows<OrdersViewState::Row>::Field> OrdersViewState::rowFields() const {
    // A row's texts are made when a view asks for them, so a long history costs only its rows in
    // view.
    const auto text = [](auto of) {
        // The getter keeps its own copy of the callable, because the model calls it long after
        // rowFields() has returned.
        return [of](const Row& row) { return QVariant(of(row.order)); };
    };
    const auto badge = [](auto of) {
        return [of](const Row& row) { return QVariant(of(orderBadge(row.order.status))); };
    };
    return {
        {"tradeNo", text([](const HostedOrder& order) { return order.tradeNo; })},
        {"shortTradeNo",
         text([](const HostedOrder& order) { return shortTradeNo(order.tradeNo); })},
        {"createdAt", text([](const HostedOrder& order) { return double(order.createdAt); })},
        {"plan", text(orderPlanName)},
        {"period", text([](const HostedOrder& order) { return orderPeriodLabel(order.period); })},
        {"amount",
         [this](const Row& row) {
             // This field needs the view state itself: the currency symbol comes from the
             // session's user config and is read each time the text is made.
             return QVariant(moneyFixed(row.order.totalAmount, currency()));
         }},
        {"date", text([](const HostedOrder& order) { return orderDateLabel(order.createdAt); })},
        {"badge", badge([](const OrderBadge& b) { return b.label; })},
        {"badgeTone", badge([](const OrderBadge& b) { return b.foregroundRole; })},
        {"badgeColor", badge([](const OrderBadge& b) { return QColor::fromRgba(b.foreground); })},
        {"badgeOpacity", badge([](const OrderBadge& b) { return b.foregroundOpacity; })},
        {"badgeBackground",
         badge([](const OrderBadge& b) { return QColor::fromRgba(b.background); })},
        {"badgeBackgroundOpacity", badge([](const OrderBadge& b) { return b.backgroundOpacity; })},
    };
}

void OrdersViewState::publish() {
    std::vector<Row> rows;
    kit::UniqueKeys keys;
    for (const HostedOrder& order : filtered()) {
        // The key joins number and time, so order "A1" created at 1700000000 starts from
        // "A1@1700000000". One UniqueKeys serves the whole pass.
        rows.push_back(
            {order, keys(order.tradeNo + QLatin1Char('@') + QString::number(order.createdAt))});
    }
    // The rows go in before the notifier runs, since visibleCount() and shown() read the model's
    // count.
    m_rows->setRows(rows);
    m_notify.update();
}

// The order of the tests matters: orders already held win over loading and over an error. With
// five orders a reload, even a failed one, still gives "list", or "noResults" when the filter
// keeps none of them.
QString OrdersViewState::shown() const {
    if (m_loading && m_orders.isEmpty()) {
        return QStringLiteral("loading");
    }
    if (m_error && m_orders.isEmpty()) {
        return QStringLiteral("error");
    }
    if (m_orders.isEmpty()) {
        return QStringLiteral("empty");
    }
    if (m_rows->count() == 0) {
        return QStringLiteral("noResults");
    }
    return QStringLiteral("list");
}

void OrdersViewState::refresh() {
    runUnawaited(refreshFlow());
}

QCoro::Task<void> OrdersViewState::refreshFlow() {
    // A refresh asked for while one is running is dropped, not queued.
    if (!m_session || m_loading) {
        co_return;
    }
    QPointer<OrdersViewState> self(this);
    // The shared pointer keeps the session alive across the await even if this object is destroyed
    // meanwhile.
    const auto session = m_session;
    m_loading = true;
    m_error.reset();
    m_notify.update();
    std::optional<QList<HostedOrder>> loaded;
    std::optional<QString> failure;
    try {
        const QString auth = session->authData().value_or(QString());
        // Missing credentials have two meanings: a signed-out user is asked to sign in, while one
        // whose panel cannot be reached is told so below.
        if (auth.isEmpty() && !sessionUnreachable(*session)) {
            throw HostedApiException(currentAppLocalizations().hostedSignInToSeeOrders());
        }
        if (auth.isEmpty()) {
            throw HostedApiException(currentAppLocalizations().hostedOrdersUnreachable());
        }
        auto task = session->api()->getOrders(auth);
        loaded = co_await std::move(task);
    } catch (...) {
        // Reachability is tested again here, so while the panel is unavailable an error from
        // getOrders() also gets the unreachable text in place of its own.
        failure = sessionUnreachable(*session) ? currentAppLocalizations().hostedOrdersUnreachable()
                                               : commerceMessageFor(std::current_exception());
    }
    // The view may have been destroyed during the await, so no member is touched before this test.
    if (!self) {
        co_return;
    }
    if (loaded) {
        m_orders = *loaded;
    }
    // After a success failure is empty, so this also clears the error. After a failure m_orders
    // has kept its earlier content.
    m_error = failure;
    m_loading = false;
    publish();
    // With old orders still listed shown() does not give "error", so the failure is told as a
    // notification instead.
    if (failure && !m_orders.isEmpty()) {
        notify(*failure);
    }
}

void OrdersViewState::copyOrderNumber(const QString& tradeNo) {
    if (tradeNo.isEmpty()) {
        return;
    }
    copyToClipboard(tradeNo);
    notify(currentAppLocalizations().copySuccess());
}

bool OrdersViewState::usesTable(bool embedded, double width) {
    return ordersUseTable(embedded, width);
}

} // namespace app::account
