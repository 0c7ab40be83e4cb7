#pragma once

// The state of the account screen: the three signed-out forms (sign-in, registration, password
// reset) with their fields, validators and transitions, the sign-in error banner, the choice of
// body, the account page's figures, its refresh and the sign-out. The screen creates one; its
// flows are coroutines that stop touching it once QML has deleted it.

#include "account/account_rules.h"
#include "common/async/timer_source.h"
#include "hosted/session/hosted_session_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqml.h>
#include <memory>
#include <optional>

namespace app::account {

class AccountViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by the authentication gate: a successful sign-in then hands over to the application
    // root (AccountServices::signedInAtGate), which does the update check and the profile sync.
    Q_PROPERTY(bool gate READ gate WRITE setGate NOTIFY changed)
    Q_PROPERTY(QString mode READ modeName NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(bool obscurePassword READ obscurePassword NOTIFY changed)
    Q_PROPERTY(bool passwordRemembered READ passwordRemembered NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY changed)
    Q_PROPERTY(QString bannerReference READ bannerReference NOTIFY changed)
    Q_PROPERTY(bool plainErrorShown READ plainErrorShown NOTIFY changed)
    Q_PROPERTY(QStringList savedLogins READ savedLogins NOTIFY changed)
    Q_PROPERTY(QString appUrl READ appUrl NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY changed)
    Q_PROPERTY(QString emailCode READ emailCode WRITE setEmailCode NOTIFY changed)
    Q_PROPERTY(QString inviteCode READ inviteCode WRITE setInviteCode NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString confirmError READ confirmError NOTIFY changed)
    Q_PROPERTY(QString emailCodeError READ emailCodeError NOTIFY changed)
    Q_PROPERTY(QString inviteCodeError READ inviteCodeError NOTIFY changed)
    Q_PROPERTY(bool emailVerification READ emailVerification NOTIFY changed)
    Q_PROPERTY(bool invitationRequired READ invitationRequired NOTIFY changed)
    Q_PROPERTY(bool browserVerification READ browserVerification NOTIFY changed)
    // The Orlest edition: its back control to the identifier screen, its consent row and check.
    Q_PROPERTY(bool orlest READ orlest NOTIFY changed)
    Q_PROPERTY(bool consent READ consent NOTIFY changed)
    // The logo to show when no preferred one is given: the hosted configuration's, else the
    // selected Orlest service's; empty: the brand's own asset.
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY changed)
    // The account page.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool restoring READ restoring NOTIFY changed)
    Q_PROPERTY(QString restoringEmail READ restoringEmail NOTIFY changed)
    Q_PROPERTY(QString restoringStatus READ restoringStatus NOTIFY changed)
    Q_PROPERTY(QString accountEmail READ accountEmail NOTIFY changed)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    Q_PROPERTY(bool subscriptionShown READ subscriptionShown NOTIFY changed)
    Q_PROPERTY(QString noSubscriptionText READ noSubscriptionText NOTIFY changed)
    Q_PROPERTY(bool banned READ banned NOTIFY changed)
    Q_PROPERTY(QString planTitle READ planTitle NOTIFY changed)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY changed)
    Q_PROPERTY(QString accessWarning READ accessWarningText NOTIFY changed)
    Q_PROPERTY(bool renewalOffered READ renewalOfferedNow NOTIFY changed)
    Q_PROPERTY(double remainingFraction READ remainingFractionNow NOTIFY changed)
    Q_PROPERTY(int remainingPercent READ remainingPercentNow NOTIFY changed)
    Q_PROPERTY(QString usageText READ usageText NOTIFY changed)
    Q_PROPERTY(QString resetText READ resetText NOTIFY changed)

public:
    explicit AccountViewState(QObject* parent = nullptr);
    ~AccountViewState() override;

    bool gate() const { return m_gate; }
    void setGate(bool gate);
    AccountMode mode() const { return m_mode; }
    QString modeName() const;
    QString body() const; // "account", "restoring" or "form"
    bool obscurePassword() const { return m_obscurePassword; }
    bool passwordRemembered() const { return m_passwordRemembered; }
    bool busy() const;
    QString failure() const { return m_failure; }
    QString errorText() const;
    bool showLoginErrorBanner() const { return m_showLoginErrorBanner; }
    bool bannerShown() const;
    QString bannerReference() const;
    bool plainErrorShown() const;
    QStringList savedLogins() const;
    QString appUrl() const;
    QString email() const { return m_email; }
    void setEmail(const QString& text);
    QString password() const { return m_password; }
    void setPassword(const QString& text);
    QString confirmPassword() const { return m_confirmPassword; }
    void setConfirmPassword(const QString& text);
    QString emailCode() const { return m_emailCode; }
    void setEmailCode(const QString& text);
    QString inviteCode() const { return m_inviteCode; }
    void setInviteCode(const QString& text);
    QString emailError() const { return m_emailError.value_or(QString()); }
    QString passwordError() const { return m_passwordError.value_or(QString()); }
    QString confirmError() const { return m_confirmError.value_or(QString()); }
    QString emailCodeError() const { return m_emailCodeError.value_or(QString()); }
    QString inviteCodeError() const { return m_inviteCodeError.value_or(QString()); }
    bool emailVerification() const;
    bool invitationRequired() const;
    bool browserVerification() const;
    bool orlest() const;
    bool consent() const;
    QString logoUrl() const;

    bool refreshing() const { return m_refreshing; }
    bool restoring() const;
    QString restoringEmail() const;
    QString restoringStatus() const;
    QString accountEmail() const;
    QString avatarUrl() const;
    bool subscriptionShown() const;
    QString noSubscriptionText() const;
    bool banned() const;
    QString planTitle() const;
    QString expiryText() const;
    QString accessWarningText() const;
    bool renewalOfferedNow() const;
    double remainingFractionNow() const;
    int remainingPercentNow() const;
    QString usageText() const;
    QString resetText() const;

    // The local date the reset line counts from; today by default (tests fix it).
    void setToday(std::optional<QDate> today) { m_today = today; }

    // --- actions of the forms ---
    Q_INVOKABLE void toggleObscurePassword();
    Q_INVOKABLE void toReset();
    Q_INVOKABLE void toRegister();
    Q_INVOKABLE void backToLogin();
    Q_INVOKABLE void signInNow();
    Q_INVOKABLE void closeBanner();
    Q_INVOKABLE void copyDiagnostics();
    // Validates every field of the current form; true when all are valid.
    Q_INVOKABLE bool validate();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void useSavedLogin(int index);
    Q_INVOKABLE void removeSavedLogin(int index);
    Q_INVOKABLE void sendEmailCode();
    Q_INVOKABLE void openOfficialWebsite();
    Q_INVOKABLE void openSupport();
    // Orlest: back to the identifier screen (the gate shows it once the selection is gone).
    Q_INVOKABLE void backToIdentifier();
    // --- actions of the account page ---
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void logout();

    // The flows, awaitable for tests.
    QCoro::Task<void> submitFlow();
    QCoro::Task<void> useSavedLoginFlow(int index);
    QCoro::Task<void> sendEmailCodeFlow();
    QCoro::Task<void> refreshFlow();
    QCoro::Task<void> logoutFlow();

signals:
    void changed();
    // The session could not be taken: the screen shows this text instead of its body.
    void failed(const QString& text);

private:
    void setField(QString& field, const QString& text);
    void setMode(AccountMode mode);
    void clearErrors();
    void hideBanner();
    void showBannerForTenSeconds();
    void afterSignedIn(const std::shared_ptr<HostedSessionController>& session);
    // Orlest without consent: tells the user and answers false; true elsewhere.
    bool consentGiven() const;
    QCoro::Task<void> syncSubscription(std::shared_ptr<HostedSessionController> session);
    HostedServiceAccessStatus accessStatus() const;
    QDate today() const;

    std::shared_ptr<HostedSessionController> m_session;
    int m_listener = -1;
    bool m_gate = false;
    AccountMode m_mode = AccountMode::login;
    bool m_obscurePassword = true;
    bool m_passwordRemembered = false;
    bool m_showLoginErrorBanner = false;
    bool m_refreshing = false;
    std::optional<TimerSource::TimerId> m_loginErrorTimer;
    QString m_failure;
    QString m_email;
    QString m_password;
    QString m_confirmPassword;
    QString m_emailCode;
    QString m_inviteCode;
    std::optional<QString> m_emailError;
    std::optional<QString> m_passwordError;
    std::optional<QString> m_confirmError;
    std::optional<QString> m_emailCodeError;
    std::optional<QString> m_inviteCodeError;
    std::optional<QDate> m_today;
};

} // namespace app::account
