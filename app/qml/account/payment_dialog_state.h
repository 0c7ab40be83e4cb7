#pragma once

// The payment dialog's state: what is paid, the checkout that offers the payment page, and the
// status checks, by hand and every 3 s (at most 40 per run), until the panel reports the order
// completed. The dialog creates one and closes when it emits finished(true).

#include "common/async/timer_source.h"
#include "hosted/session/hosted_session_controller.h"
#include "providers/qml/change_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqml.h>
#include <memory>
#include <optional>

namespace app::account {

class PaymentDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tradeNo READ tradeNo WRITE setTradeNo NOTIFY tradeNoChanged)
    Q_PROPERTY(qint64 totalAmount READ totalAmount WRITE setTotalAmount NOTIFY totalAmountChanged)
    Q_PROPERTY(QString planName READ planName WRITE setPlanName NOTIFY planNameChanged)
    Q_PROPERTY(QString periodLabel READ periodLabel WRITE setPeriodLabel NOTIFY periodLabelChanged)
    Q_PROPERTY(qint64 methodId READ methodId WRITE setMethodId NOTIFY methodIdChanged)
    Q_PROPERTY(QString methodName READ methodName WRITE setMethodName NOTIFY methodNameChanged)
    Q_PROPERTY(qint64 fee READ fee WRITE setFee NOTIFY feeChanged)
    Q_PROPERTY(QString payAmountText READ payAmountText NOTIFY payAmountTextChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalTextChanged)
    Q_PROPERTY(QString feeText READ feeText NOTIFY feeTextChanged)
    Q_PROPERTY(bool launching READ launching NOTIFY launchingChanged)
    Q_PROPERTY(bool launched READ launched NOTIFY launchedChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)

public:
    static constexpr std::chrono::seconds kPollInterval{3};
    static constexpr int kPollTicks = 40;

    explicit PaymentDialogState(QObject* parent = nullptr);
    ~PaymentDialogState() override;

    QString tradeNo() const { return m_tradeNo; }
    void setTradeNo(const QString& value);
    qint64 totalAmount() const { return m_total; }
    void setTotalAmount(qint64 value);
    QString planName() const { return m_planName; }
    void setPlanName(const QString& value);
    QString periodLabel() const { return m_periodLabel; }
    void setPeriodLabel(const QString& value);
    qint64 methodId() const { return m_methodId; }
    void setMethodId(qint64 value);
    QString methodName() const { return m_methodName; }
    void setMethodName(const QString& value);
    qint64 fee() const { return m_fee; }
    void setFee(qint64 value);
    QString payAmountText() const;
    QString totalText() const;
    QString feeText() const;
    bool launching() const { return m_launching; }
    bool launched() const { return m_launched; }
    bool checking() const { return m_checking; }
    QString statusMessage() const { return m_statusMessage; }
    bool polling() const { return m_pollTimer.has_value(); }
    int pollTicks() const { return m_ticks; }

    Q_INVOKABLE void startCheckout();
    Q_INVOKABLE void checkNow();
    // Ends the polling (the dialog closes without payment).
    Q_INVOKABLE void stop();

    QCoro::Task<void> startCheckoutFlow();
    // Whether the order reached a final state; silent keeps quiet about a pending order and
    // about failures.
    QCoro::Task<bool> checkStatus(bool silent);

signals:
    void tradeNoChanged();
    void totalAmountChanged();
    void planNameChanged();
    void periodLabelChanged();
    void methodIdChanged();
    void methodNameChanged();
    void feeChanged();
    void payAmountTextChanged();
    void totalTextChanged();
    void feeTextChanged();
    void launchingChanged();
    void launchedChanged();
    void checkingChanged();
    void statusMessageChanged();
    // The panel reported the order completed: the dialog closes with true.
    void finished(bool completed);

private:
    void startPolling();
    void scheduleTick();
    void cancelPolling();
    bool openPaymentTarget(const QString& url);
    QString authData() const;

    std::shared_ptr<HostedSessionController> m_session;
    QString m_tradeNo;
    qint64 m_total = 0;
    QString m_planName;
    QString m_periodLabel;
    qint64 m_methodId = 0;
    QString m_methodName;
    qint64 m_fee = 0;
    bool m_launching = false;
    bool m_launched = false;
    bool m_checking = false;
    QString m_statusMessage;
    std::optional<TimerSource::TimerId> m_pollTimer;
    int m_ticks = 0;
    ChangeNotifier m_notify{this};
};

// The user-facing text of a failure of the commerce screens: a panel error's message, otherwise
// the error, both through the user-facing mapping ("Operation failed" as the last resort).
QString commerceMessageFor(std::exception_ptr error);

} // namespace app::account
