#pragma once

// The Orlest edition's site identifier and consent screens over the identifier service: the
// code field's lookup with the screen's own error text (kept until the next lookup starts), the
// recent codes as chips whose selection is decided when the screen rebuilds, and consent.

#include "hosted/orlest/orlest_identifier.h"
#include "providers/qml/change_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqml.h>

namespace app::account {

// The service the screens use; orlestIdentifierController() unless a test sets another.
void setOrlestIdentifierForScreens(OrlestIdentifierController* controller);
OrlestIdentifierController& orlestIdentifierForScreens();

class OrlestIdentifierState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool consent READ consent NOTIFY consentChanged)
    Q_PROPERTY(QStringList recentCodes READ recentCodes NOTIFY recentCodesChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // The field's text at the last rebuild, which the chips compare with.
    Q_PROPERTY(QString shownCode READ shownCode NOTIFY shownCodeChanged)
    // The newest recent code when the screen opened.
    Q_PROPERTY(QString initialCode READ initialCode CONSTANT)

public:
    explicit OrlestIdentifierState(QObject* parent = nullptr);

    bool loading() const;
    bool consent() const;
    QStringList recentCodes() const;
    QString errorText() const { return m_errorText; }
    QString shownCode() const { return m_shownCode; }
    QString initialCode() const { return m_initialCode; }

    // A rebuild with the field's current text (a chip chosen, the consent page closed).
    Q_INVOKABLE void rebuild(const QString& fieldText);
    Q_INVOKABLE void resolve(const QString& code);
    QCoro::Task<void> resolveFlow(QString code);
    Q_INVOKABLE void acceptConsent();
    Q_INVOKABLE void revokeConsent();

signals:
    void loadingChanged();
    void consentChanged();
    void recentCodesChanged();
    void errorTextChanged();
    void shownCodeChanged();
    // A code resolved to a service: the gate activates it.
    void activated();
    // Consent was given or withdrawn: the consent page closes.
    void consentSettled();

private:
    void settleConsent(bool accept);

    QPointer<OrlestIdentifierController> m_controller;
    QString m_errorText;
    QString m_shownCode;
    QString m_initialCode;
    QString m_fieldText;
    ChangeNotifier m_notify{this};
};

} // namespace app::account
