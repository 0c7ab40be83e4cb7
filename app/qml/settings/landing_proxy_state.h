#pragma once

// The landing proxy page's state: the switch, the sheet's fields and the busy flag over the
// stored landing proxy. Save, switch and remove store through the landing proxy controller,
// check that the current profile still builds with an enabled proxy (putting the earlier value
// back when it does not) and apply the profile again, forced and silent; one runs at a time.

#include "core/runtime_config/landing_proxy.h"
#include "providers/container.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace app::settings {

class LandingProxyState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled NOTIFY fieldsChanged)
    // "socks5" or "http".
    Q_PROPERTY(QString protocol READ protocol WRITE setProtocol NOTIFY fieldsChanged)
    Q_PROPERTY(bool udp READ udp WRITE setUdp NOTIFY fieldsChanged)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY fieldsChanged)
    Q_PROPERTY(QString server MEMBER m_server NOTIFY fieldsChanged)
    Q_PROPERTY(QString port MEMBER m_port NOTIFY fieldsChanged)
    Q_PROPERTY(QString username MEMBER m_username NOTIFY fieldsChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
    Q_PROPERTY(bool obscure MEMBER m_obscure NOTIFY obscureChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The stored value has been read: until then nothing may be changed, or a save would
    // replace a proxy the page has not seen.
    Q_PROPERTY(bool ready READ ready NOTIFY storedChanged)
    // The stored value, not the fields: whether it is configured, the summary's two lines.
    Q_PROPERTY(bool configured READ configured NOTIFY storedChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY storedChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY storedChanged)

public:
    explicit LandingProxyState(QObject* parent = nullptr);
    LandingProxyState(ProviderContainer& container, HostedLandingProxyController& controller,
                      QObject* parent = nullptr);
    ~LandingProxyState() override;

    bool enabled() const { return m_enabled; }
    QString protocol() const { return hostedLandingProtocolName(m_protocol); }
    void setProtocol(const QString& protocol);
    bool udp() const { return m_udp; }
    void setUdp(bool udp);
    bool busy() const { return m_busy; }
    bool ready() const { return m_controller.initialized(); }
    bool configured() const { return stored().isConfigured(); }
    QString headline() const;
    QString detail() const;

    // The fields' messages, "" when valid.
    Q_INVOKABLE static QString serverError(const QString& text);
    Q_INVOKABLE static QString portError(const QString& text);

    // The fields from the stored value (the sheet opening or closing, after a removal).
    Q_INVOKABLE void load();
    // Before the sheet opens: the stored value again and the password hidden. False when busy.
    Q_INVOKABLE bool prepareEditor();
    // Stores the form's value; false when a field is invalid or the page is busy. Ends with
    // saved() or a message with the failure's text.
    Q_INVOKABLE bool save();
    Q_INVOKABLE void toggleEnabled(bool on);
    // Asks first; a confirmed removal clears the stored value and loads the defaults.
    Q_INVOKABLE void remove();

    // The form's value: texts trimmed but the password, UDP only for SOCKS5, the entry group
    // kept from the stored value.
    HostedLandingProxyConfig formConfig() const;

signals:
    void fieldsChanged();
    void obscureChanged();
    void busyChanged();
    void storedChanged();
    void saved();

private:
    const HostedLandingProxyConfig& stored() const { return m_controller.config(); }
    void setBusy(bool busy);
    void setEnabled(bool enabled);

    static QCoro::Task<void> runSave(QPointer<LandingProxyState> self,
                                     HostedLandingProxyController& controller,
                                     ProviderContainer& container, HostedLandingProxyConfig next);
    static QCoro::Task<void> runToggle(QPointer<LandingProxyState> self,
                                       HostedLandingProxyController& controller,
                                       ProviderContainer& container, bool on);
    static QCoro::Task<void> runRemove(QPointer<LandingProxyState> self,
                                       HostedLandingProxyController& controller,
                                       ProviderContainer& container);
    static QCoro::Task<void> initialize(QPointer<LandingProxyState> self,
                                        HostedLandingProxyController& controller);

    ProviderContainer& m_container;
    HostedLandingProxyController& m_controller;
    int m_listener = 0;
    bool m_enabled = false;
    HostedLandingProtocol m_protocol = HostedLandingProtocol::socks5;
    bool m_udp = true;
    QString m_name;
    QString m_server;
    QString m_port;
    QString m_username;
    QString m_password;
    bool m_obscure = true;
    bool m_busy = false;
};

} // namespace app::settings
