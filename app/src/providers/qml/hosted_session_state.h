#pragma once

// The QML singleton HostedSession: what the hosted screens read of the process-wide account
// session, as properties with one change signal that follows the session's own notifications.
// Screens with flows of their own (sign-in, store, invite ...) hold the session through this
// singleton's session() and run their coroutines in C++.

#include "hosted/session/hosted_session_controller.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace app {

class HostedSessionState final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HostedSession)
    QML_SINGLETON
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool initialized READ initialized NOTIFY changed)
    Q_PROPERTY(bool authenticated READ authenticated NOTIFY changed)
    Q_PROPERTY(bool sealedWithLease READ sealedWithLease NOTIFY changed)
    // Signed in as the user sees it: authenticated, or a sign-in kept sealed with its lease
    // while the service's address is not confirmed yet (a restart offline).
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString accessStatus READ accessStatus NOTIFY changed)
    Q_PROPERTY(bool canUseService READ canUseService NOTIFY changed)
    Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    Q_PROPERTY(qint64 planId READ planId NOTIFY changed)
    Q_PROPERTY(bool banned READ banned NOTIFY changed)
    Q_PROPERTY(qint64 balance READ balance NOTIFY changed)
    Q_PROPERTY(bool hasSubscription READ hasSubscription NOTIFY changed)
    Q_PROPERTY(QString planName READ planName NOTIFY changed)
    Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
    Q_PROPERTY(QString appUrl READ appUrl NOTIFY changed)
    Q_PROPERTY(QStringList savedLoginEmails READ savedLoginEmails NOTIFY changed)
    Q_PROPERTY(bool plansBusy READ plansBusy NOTIFY changed)
    Q_PROPERTY(QString plansError READ plansError NOTIFY changed)
    Q_PROPERTY(bool inviteBusy READ inviteBusy NOTIFY changed)
    Q_PROPERTY(bool commissionBusy READ commissionBusy NOTIFY changed)
    Q_PROPERTY(QString inviteError READ inviteError NOTIFY changed)
    Q_PROPERTY(bool noticesBusy READ noticesBusy NOTIFY changed)
    Q_PROPERTY(bool ticketsBusy READ ticketsBusy NOTIFY changed)

public:
    explicit HostedSessionState(std::shared_ptr<HostedSessionController> session = nullptr,
                                QObject* parent = nullptr);
    ~HostedSessionState() override;
    // The screens' singleton: the prepared session, and each one prepared later.
    static HostedSessionState* create(QQmlEngine* engine, QJSEngine* js);

    // The session the screens see; null while the hosted session has not been prepared.
    const std::shared_ptr<HostedSessionController>& session() const { return m_session; }
    // Follows another session (start-up prepares it after the engine may have made this one).
    void setSession(std::shared_ptr<HostedSessionController> session);
    // The process-wide singleton, once QML or start-up made it.
    static HostedSessionState* instance();

    bool available() const { return m_session != nullptr; }
    bool initialized() const;
    bool authenticated() const;
    bool sealedWithLease() const;
    bool signedIn() const { return authenticated() || sealedWithLease(); }
    bool busy() const;
    QString errorText() const;
    QString accessStatus() const; // "active", "noPlan" ...
    bool canUseService() const;
    bool hasAccount() const;
    QString email() const;
    QString avatarUrl() const;
    qint64 planId() const;
    bool banned() const;
    qint64 balance() const;
    bool hasSubscription() const;
    QString planName() const;
    QString currencySymbol() const; // trimmed, "¥" when blank
    QString appUrl() const;
    QStringList savedLoginEmails() const;
    bool plansBusy() const;
    QString plansError() const;
    bool inviteBusy() const;
    bool commissionBusy() const;
    QString inviteError() const;
    bool noticesBusy() const;
    bool ticketsBusy() const;

    // Started, not awaited; each does nothing without a session.
    Q_INVOKABLE void refreshPlans();
    Q_INVOKABLE void refreshInvite();
    Q_INVOKABLE void refreshCommissionRecords();
    Q_INVOKABLE void refreshNotices();
    Q_INVOKABLE void refreshTickets();

signals:
    void changed();

private:
    void startOperation(std::function<QCoro::Task<bool>(HostedSessionController&)> operation);

    std::shared_ptr<HostedSessionController> m_session;
    int m_listener = -1;
    int m_watcher = -1;
};

// The name of a status without its type prefix ("noPlan").
QString accessStatusName(HostedServiceAccessStatus status);

} // namespace app
