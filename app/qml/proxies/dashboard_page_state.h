#pragma once

// The dashboard's state: the user's cards (offered ones only, never saved empty), the cards that
// can be added, the grid's columns, the core-status chip and its restart.

#include "common/async/timer_source.h"
#include "models/enum/enums.h"
#include "providers/container.h"
#include "proxies/dashboard_rules.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace app::proxies {

class DashboardPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The shown cards' names, in order.
    Q_PROPERTY(QStringList widgets READ widgets NOTIFY widgetsChanged)
    Q_PROPERTY(QStringList addable READ addable NOTIFY widgetsChanged)
    // CoreStatus: 0 connecting, 1 connected, 2 disconnected.
    Q_PROPERTY(int coreStatus READ coreStatus NOTIFY coreStatusChanged)

public:
    explicit DashboardPageState(QObject* parent = nullptr);
    DashboardPageState(ProviderContainer& container, QObject* parent = nullptr);

    QStringList widgets() const;
    QStringList addable() const;
    int coreStatus() const;

    Q_INVOKABLE int columnsFor(double contentWidth) const { return dashboardColumns(contentWidth); }
    Q_INVOKABLE int span(const QString& widget) const;
    Q_INVOKABLE int rows(const QString& widget) const;
    // The edited list: stored unless empty (an empty dashboard is never saved); names this
    // platform does not know are left out.
    Q_INVOKABLE void save(const QStringList& widgets);
    // The chip's action: after the user confirms, the core restarts; nothing while connecting.
    Q_INVOKABLE void restartCore();

signals:
    void widgetsChanged();
    void coreStatusChanged();

private:
    ProviderContainer& m_container;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app::proxies
