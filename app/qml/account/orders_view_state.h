#pragma once

// The order history's state: its own list of the account's orders (a failed reload keeps the
// old one), the filter by order number or plan name, and each order as the list shows it: the
// list's rows make an order's texts only when a view asks for that row.

#include "hosted/session/hosted_session_controller.h"
#include "kit/item_rows_model.h"
#include "providers/qml/change_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqml.h>
#include <memory>
#include <optional>

namespace app::account {

class OrdersViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The orders the filter keeps, keyed by order number and time. Their delegates read tradeNo,
    // shortTradeNo, createdAt, plan, period, amount, date, and the status badge: badge (its
    // label), badgeTone ("primary", "muted" or "fixed"), badgeColor, badgeOpacity,
    // badgeBackground and badgeBackgroundOpacity (the colours hold for "fixed" alone, the
    // opacities for the theme's tones).
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY visibleCountChanged)
    Q_PROPERTY(int orderCount READ orderCount NOTIFY orderCountChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // "loading", "error", "empty", "noResults" or "list".
    Q_PROPERTY(QString shown READ shown NOTIFY shownChanged)

public:
    explicit OrdersViewState(QObject* parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString& text);
    kit::ItemRowsModel* model() const { return m_rows; }
    int visibleCount() const { return m_rows->count(); }
    int orderCount() const { return int(m_orders.size()); }
    bool loading() const { return m_loading; }
    QString error() const { return m_error.value_or(QString()); }
    QString shown() const;
    QList<HostedOrder> filtered() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void copyOrderNumber(const QString& tradeNo);
    Q_INVOKABLE static bool usesTable(bool embedded, double width);

    QCoro::Task<void> refreshFlow();

signals:
    void queryChanged();
    void visibleCountChanged();
    void orderCountChanged();
    void loadingChanged();
    void errorChanged();
    void shownChanged();

private:
    struct Row {
        HostedOrder order;
        QString key;
        bool operator==(const Row&) const = default;
    };
    std::vector<kit::ItemRows<Row>::Field> rowFields() const;
    QString currency() const;
    // The rows brought to the orders and the filter, then the properties told.
    void publish();

    std::shared_ptr<HostedSessionController> m_session;
    kit::ItemRows<Row>* m_rows;
    QList<HostedOrder> m_orders;
    QString m_query;
    std::optional<QString> m_error;
    bool m_loading = false;
    ChangeNotifier m_notify{this};
};

} // namespace app::account
