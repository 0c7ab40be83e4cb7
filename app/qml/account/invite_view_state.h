#pragma once

// The invite screen's state: the selected tab and invitation code, the registration link of
// that code, the five overview figures, the commission tab's transfer and withdrawal through
// their dialogs, and the commission records. Everything else lives in the session.

#include "hosted/session/hosted_session_controller.h"
#include "providers/qml/change_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <memory>
#include <optional>

namespace app::account {

class InviteViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY tabIndexChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool inviteBusy READ inviteBusy NOTIFY inviteBusyChanged)
    Q_PROPERTY(bool commissionBusy READ commissionBusy NOTIFY commissionBusyChanged)
    Q_PROPERTY(QStringList codes READ codes NOTIFY codesChanged)
    Q_PROPERTY(QString currentCode READ currentCode NOTIFY currentCodeChanged)
    Q_PROPERTY(QString currentLink READ currentLink NOTIFY currentLinkChanged)
    Q_PROPERTY(QString invitedUsers READ invitedUsers NOTIFY invitedUsersChanged)
    Q_PROPERTY(QString commissionRate READ commissionRate NOTIFY commissionRateChanged)
    Q_PROPERTY(QString pendingCommission READ pendingCommission NOTIFY pendingCommissionChanged)
    Q_PROPERTY(QString totalCommission READ totalCommission NOTIFY totalCommissionChanged)
    Q_PROPERTY(
        QString availableCommission READ availableCommission NOTIFY availableCommissionChanged)
    Q_PROPERTY(QVariantList records READ records NOTIFY recordsChanged)
    Q_PROPERTY(QString recordCount READ recordCount NOTIFY recordCountChanged)
    // "loading", "list" or "empty".
    Q_PROPERTY(QString recordsShown READ recordsShown NOTIFY recordsShownChanged)

public:
    static inline const QUrl kTransferDialog =
        QUrl(QStringLiteral("qrc:/qt/qml/Lumeri/Account/TransferAmountDialog.qml"));
    static inline const QUrl kWithdrawDialog =
        QUrl(QStringLiteral("qrc:/qt/qml/Lumeri/Account/WithdrawCommissionDialog.qml"));

    explicit InviteViewState(QObject* parent = nullptr);
    ~InviteViewState() override;

    int tabIndex() const { return m_tabIndex; }
    bool busy() const { return inviteBusy() || commissionBusy(); }
    bool inviteBusy() const;
    bool commissionBusy() const;
    QStringList codes() const;
    QString currentCode() const;
    QString currentLink() const;
    QString invitedUsers() const;
    QString commissionRate() const;
    QString pendingCommission() const;
    QString totalCommission() const;
    QString availableCommission() const;
    QVariantList records() const;
    QString recordCount() const;
    QString recordsShown() const;

    Q_INVOKABLE void setTab(int index);
    Q_INVOKABLE void refreshCurrentTab();
    Q_INVOKABLE void refreshRecords();
    Q_INVOKABLE void selectCode(const QString& code);
    Q_INVOKABLE void copyCode(const QString& code);
    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void createInviteCode();
    Q_INVOKABLE void transfer();
    Q_INVOKABLE void withdraw();

    QCoro::Task<void> createInviteCodeFlow();
    QCoro::Task<void> transferFlow();
    QCoro::Task<void> withdrawFlow();

signals:
    void tabIndexChanged();
    void busyChanged();
    void inviteBusyChanged();
    void commissionBusyChanged();
    void codesChanged();
    void currentCodeChanged();
    void currentLinkChanged();
    void invitedUsersChanged();
    void commissionRateChanged();
    void pendingCommissionChanged();
    void totalCommissionChanged();
    void availableCommissionChanged();
    void recordsChanged();
    void recordCountChanged();
    void recordsShownChanged();

private:
    QString money(int64_t cents) const;
    void copyText(const QString& text, const QString& message);
    void notifyOutcome(bool ok);

    std::shared_ptr<HostedSessionController> m_session;
    int m_listener = -1;
    int m_tabIndex = 0;
    std::optional<QString> m_selectedCode;
    ChangeNotifier m_notify{this};
};

// The dialogs' input rules, for their QML.
class CommissionForms : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    // The amount in cents, or −1 when the text is not a valid transfer of at most available.
    Q_INVOKABLE static double transferCents(const QString& text, double available);
    // The whole available commission as the field's first text (0.00 for none).
    Q_INVOKABLE static QString prefill(double available);
    // "Enter a valid amount" or "Enter a withdrawal account" when invalid, else empty.
    Q_INVOKABLE static QString transferError(const QString& text, double available);
    Q_INVOKABLE static QString accountError(const QString& text);
};

} // namespace app::account
