#pragma once

// The plan order page's state: the priced periods of one plan, the panel's payment methods with
// the fee each adds, and the purchase: the replacement and pending-order questions, the order,
// and the payment dialog. The page closes with true once the dialog reports the order paid.

#include "hosted/session/hosted_session_controller.h"
#include "providers/qml/change_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <memory>
#include <optional>

namespace app::account {

class PlanOrderViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The plan from the session's plan list.
    Q_PROPERTY(qint64 planId READ planId WRITE setPlanId NOTIFY planIdChanged)
    Q_PROPERTY(QString planName READ planName NOTIFY planNameChanged)
    Q_PROPERTY(QString period READ periodKey NOTIFY periodChanged)
    Q_PROPERTY(QVariantList periods READ periods NOTIFY periodsChanged)
    Q_PROPERTY(QVariantList methods READ methods NOTIFY methodsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool paying READ paying NOTIFY payingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    static inline const QUrl kConfirmDialog =
        QUrl(QStringLiteral("qrc:/qt/qml/Lumeri/Account/OrderConfirmDialog.qml"));
    static inline const QUrl kPaymentDialog =
        QUrl(QStringLiteral("qrc:/qt/qml/Lumeri/Account/PaymentDialog.qml"));

    explicit PlanOrderViewState(QObject* parent = nullptr);

    qint64 planId() const { return m_plan.id; }
    void setPlanId(qint64 id);
    void setPlan(HostedPlan plan);
    QString planName() const { return m_plan.name; }
    HostedPlanPeriod period() const { return m_period; }
    QString periodKey() const;
    QVariantList periods() const;
    QVariantList methods() const;
    const QList<HostedPaymentMethod>& paymentMethods() const { return m_methods; }
    bool loading() const { return m_loading; }
    bool paying() const { return m_paying; }
    QString error() const { return m_error.value_or(QString()); }

    Q_INVOKABLE void selectPeriod(const QString& key);
    Q_INVOKABLE void loadMethods();
    Q_INVOKABLE void pay(qint64 methodId);

    QCoro::Task<void> loadMethodsFlow();
    QCoro::Task<void> createAndPayFlow(HostedPaymentMethod method);

signals:
    void planIdChanged();
    void planNameChanged();
    void periodChanged();
    void periodsChanged();
    void methodsChanged();
    void loadingChanged();
    void payingChanged();
    void errorChanged();
    // The order was paid and the account refreshed: the page closes with true.
    void completed();

private:
    QString authDataOrThrow() const;
    std::optional<int64_t> selectedPrice() const;
    QCoro::Task<bool> confirm(QString title, QString message, QString confirmText);

    std::shared_ptr<HostedSessionController> m_session;
    HostedPlan m_plan;
    HostedPlanPeriod m_period = HostedPlanPeriod::month;
    QList<HostedPaymentMethod> m_methods;
    bool m_loading = true;
    bool m_paying = false;
    std::optional<QString> m_error;
    ChangeNotifier m_notify{this};
};

} // namespace app::account
