#pragma once

// The cards' own values: routing mode, the TUN and system-proxy switches, traffic, the network
// check and the local address.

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

// The values the cards show and the switches they change.
class DashboardCardsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Mode: 0 rule, 1 global, 2 direct.
    Q_PROPERTY(int mode READ mode NOTIFY modeChanged)
    // The same by name (outboundModeNames), the names in the cards' order.
    Q_PROPERTY(QString modeName READ modeName NOTIFY modeChanged)
    Q_PROPERTY(QStringList modeNames READ modeNames CONSTANT)
    Q_PROPERTY(bool tun READ tun WRITE setTun NOTIFY switchesChanged)
    Q_PROPERTY(bool systemProxy READ systemProxy WRITE setSystemProxy NOTIFY switchesChanged)
    // TunStack: 0 gvisor, 1 system, 2 mixed.
    Q_PROPERTY(int tunStack READ tunStack WRITE setTunStack NOTIFY switchesChanged)
    // Combined speeds of the recent samples, oldest first, after the two fixed zero points.
    Q_PROPERTY(QVariantList speedPoints READ speedPoints NOTIFY trafficChanged)
    Q_PROPERTY(QString speedText READ speedText NOTIFY trafficChanged)
    Q_PROPERTY(double totalUp READ totalUp NOTIFY totalsChanged)
    Q_PROPERTY(double totalDown READ totalDown NOTIFY totalsChanged)
    Q_PROPERTY(bool detecting READ detecting NOTIFY detectionChanged)
    Q_PROPERTY(QString publicIp READ publicIp NOTIFY detectionChanged)
    Q_PROPERTY(QString flag READ flag NOTIFY detectionChanged)
    // None (undefined) while the address is determined, "" without a network.
    Q_PROPERTY(QVariant localIp READ localIp NOTIFY localIpChanged)

public:
    explicit DashboardCardsState(QObject* parent = nullptr);
    DashboardCardsState(ProviderContainer& container, QObject* parent = nullptr);

    int mode() const;
    QString modeName() const { return outboundModeName(mode()); }
    QStringList modeNames() const { return outboundModeNames(); }
    bool tun() const;
    void setTun(bool on);
    bool systemProxy() const;
    void setSystemProxy(bool on);
    int tunStack() const;
    void setTunStack(int stack);
    QVariantList speedPoints() const;
    QString speedText() const;
    double totalUp() const;
    double totalDown() const;
    bool detecting() const;
    QString publicIp() const;
    QString flag() const;
    QVariant localIp() const;

    // The setup action decides what the mode becomes.
    Q_INVOKABLE void changeMode(int mode);
    // By name; an unknown name or the current mode changes nothing.
    Q_INVOKABLE void changeModeNamed(const QString& name);
    // The network check's caveat, with the Confirm button only.
    Q_INVOKABLE void showDetectionTip();

signals:
    void modeChanged();
    void switchesChanged();
    void trafficChanged();
    void totalsChanged();
    void detectionChanged();
    void localIpChanged();

private:
    ProviderContainer& m_container;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app::proxies
