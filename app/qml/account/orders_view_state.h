#pragma once

// The order history's state: its own list of the account's orders (a failed reload keeps the
// old one), the filter by order number or plan name, and each order as the list shows it.

#include "hosted/session/hosted_session_controller.h"
#include "providers/qml/change_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <memory>
#include <optional>

namespace app::account {

class OrdersViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QVariantList visibleOrders READ visibleOrders NOTIFY visibleOrdersChanged)
    Q_PROPERTY(int orderCount READ orderCount NOTIFY orderCountChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // "loading", "error", "empty", "noResults" or "list".
    Q_PROPERTY(QString shown READ shown NOTIFY shownChanged)

public:
    explicit OrdersViewState(QObject* parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString& text);
    QVariantList visibleOrders() const;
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
    void visibleOrdersChanged();
    void orderCountChanged();
    void loadingChanged();
    void errorChanged();
    void shownChanged();

private:
    std::shared_ptr<HostedSessionController> m_session;
    QList<HostedOrder> m_orders;
    QString m_query;
    std::optional<QString> m_error;
    bool m_loading = false;
    ChangeNotifier m_notify{this};
};

} // namespace app::account
