#include "account/orders_view_state.h"

#include "account/account_rules.h"
#include "account/account_services.h"
#include "account/payment_dialog_state.h"
#include "common/async/future.h"
#include "hosted/panel/hosted_api_errors.h"
#include "l10n/l10n.h"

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
    , m_rows(new kit::ItemRows<Row>([](const Row& row) { return row.key; },
                                    [this](const Row& row) { return itemOf(row.order); }, this)) {
    try {
        m_session = requireSession();
    } catch (const StateError& e) {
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

QVariant OrdersViewState::itemOf(const HostedOrder& order) const {
    const QString symbol = currencySymbol(m_session ? m_session->userConfig().currencySymbol : "");
    const OrderBadge badge = orderBadge(order.status);
    return QVariantMap{
        {QStringLiteral("tradeNo"), order.tradeNo},
        {QStringLiteral("shortTradeNo"), shortTradeNo(order.tradeNo)},
        {QStringLiteral("createdAt"), QVariant::fromValue<qint64>(order.createdAt)},
        {QStringLiteral("plan"), orderPlanName(order)},
        {QStringLiteral("period"), orderPeriodLabel(order.period)},
        {QStringLiteral("amount"), moneyFixed(order.totalAmount, symbol)},
        {QStringLiteral("date"), orderDateLabel(order.createdAt)},
        {QStringLiteral("status"), QVariant::fromValue<qint64>(order.status)},
        {QStringLiteral("badge"), badge.label},
        {QStringLiteral("badgeRole"), badge.foregroundRole},
        {QStringLiteral("badgeColor"), QVariant::fromValue<quint32>(badge.foreground)},
        {QStringLiteral("badgeOpacity"), badge.foregroundOpacity},
        {QStringLiteral("badgeBackground"), QVariant::fromValue<quint32>(badge.background)},
        {QStringLiteral("badgeBackgroundOpacity"), badge.backgroundOpacity}};
}

QVariantList OrdersViewState::visibleOrders() const {
    QVariantList rows;
    for (int row = 0; row < m_rows->count(); ++row) {
        rows.append(m_rows->get(row));
    }
    return rows;
}

void OrdersViewState::publish() {
    std::vector<Row> rows;
    kit::UniqueKeys keys;
    for (const HostedOrder& order : filtered()) {
        rows.push_back(
            {order, keys(order.tradeNo + QLatin1Char('@') + QString::number(order.createdAt))});
    }
    m_rows->setRows(rows);
    m_notify.update();
}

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
    if (!m_session || m_loading) {
        co_return;
    }
    QPointer<OrdersViewState> self(this);
    const auto session = m_session;
    m_loading = true;
    m_error.reset();
    m_notify.update();
    std::optional<QList<HostedOrder>> loaded;
    std::optional<QString> failure;
    try {
        const QString auth = session->authData().value_or(QString());
        if (auth.isEmpty() && !sessionUnreachable(*session)) {
            throw HostedApiException(currentAppLocalizations().hostedSignInToSeeOrders());
        }
        if (auth.isEmpty()) {
            throw HostedApiException(currentAppLocalizations().hostedOrdersUnreachable());
        }
        auto task = session->api()->getOrders(auth);
        loaded = co_await std::move(task);
    } catch (...) {
        failure = sessionUnreachable(*session) ? currentAppLocalizations().hostedOrdersUnreachable()
                                               : commerceMessageFor(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (loaded) {
        m_orders = *loaded;
    }
    m_error = failure;
    m_loading = false;
    publish();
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
