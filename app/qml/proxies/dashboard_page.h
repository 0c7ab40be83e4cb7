#pragma once

// The dashboard's state: the user's cards (offered ones only, never saved empty), the cards that
// can be added, the grid's columns, the core-status chip and its restart; the cards' own values
// (routing mode, the TUN and system-proxy switches, traffic, the network check, the local
// address), the memory card's poll of client and core memory every 2 s while it is shown, and
// the start button's toggle with its failure notice.

#include "common/async/timer_source.h"
#include "models/enum/enums.h"
#include "providers/container.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace app::proxies {

// --- rules ---

// max(8, 4⌈width ÷ 280⌉).
int dashboardColumns(double contentWidth);
// Columns a card spans, and card rows it is high.
int widgetSpan(DashboardWidget widget);
int widgetRows(DashboardWidget widget);
// Whether this platform offers the card (every card but the VPN switch).
bool widgetOffered(DashboardWidget widget);
// The stored list without the cards this platform does not offer.
std::vector<DashboardWidget> shownWidgets(const std::vector<DashboardWidget>& stored);
// Offered cards not shown, in declaration order.
std::vector<DashboardWidget> addableWidgets(const std::vector<DashboardWidget>& shown);
// "hh:mm:ss" of a run time in milliseconds; "00:00:00" without one, "99:59:59" from 100 hours.
QString runTimeText(std::optional<int64_t> milliseconds);
// The flag of a two-letter country code (either case); any other code unchanged.
QString countryFlag(const QString& code);
// The routing modes in the order the outbound-mode cards list them ("rule", "global",
// "direct"); the name of a mode index (the first for an unknown one), and the index of a name
// (none for an unknown one).
QStringList outboundModeNames();
QString outboundModeName(int mode);
std::optional<int> outboundModeIndex(const QString& name);
// The client's resident memory in bytes (/proc/self/statm); 0 when it cannot be read.
int64_t clientResidentBytes();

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

// The memory card's figure: client plus core memory, shared by every memory card and kept when
// they go; each card polls every 2 s from its creation to its removal.
class MemoryPoller : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double bytes READ bytes NOTIFY bytesChanged)

public:
    explicit MemoryPoller(QObject* parent = nullptr);
    MemoryPoller(ProviderContainer& container, QObject* parent = nullptr);
    ~MemoryPoller() override;

    double bytes() const;
    // Asks the core to free memory; the next poll shows the result.
    Q_INVOKABLE void requestGc();

    // The client's own memory reader, for tests.
    static void setClientMemoryReader(std::function<int64_t()> reader);

signals:
    void bytesChanged();
    // One poll ended (tests).
    void polled();

private:
    void schedule(std::chrono::milliseconds delay);
    void poll();

    ProviderContainer& m_container;
    std::optional<TimerSource::TimerId> m_timer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The dashboard's start button: the started look follows the runtime; a tap starts and verifies,
// or stops, and the button takes no tap until that has ended.
class StartButtonState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool started READ started NOTIFY changed)
    Q_PROPERTY(bool suspended READ suspended NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)

public:
    explicit StartButtonState(QObject* parent = nullptr);
    StartButtonState(ProviderContainer& container, QObject* parent = nullptr);
    ~StartButtonState() override;

    bool shown() const;
    bool started() const;
    bool suspended() const;
    bool busy() const { return m_busy; }
    QString timeText() const;

    Q_INVOKABLE void toggle();

signals:
    void changed();
    // A toggle ended (tests).
    void toggled();

private:
    ProviderContainer& m_container;
    std::vector<ProviderSubscription> m_subscriptions;
    bool m_busy = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app::proxies
