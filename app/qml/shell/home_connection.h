#pragma once

// What the two homes show of the connection, and their connect buttons. The facts come from the
// providers while `live` is set (the application) or are set one by one (the gallery and the
// screen tests); every text is derived in C++ (shell_rules.h).

#include "providers/container.h"
#include "providers/provider.h"
#include "shell/session_listener.h"
#include "shell/shell_rules.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace app {
class Debouncer;
}

namespace app::shell {

// The facts of the process-wide providers; the session's part is left at its defaults.
extern const Provider<ConnectionFacts> connectionFactsProvider;

class HomeConnection : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Inputs.
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(bool hostedMode READ hostedMode WRITE setHostedMode NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(
        bool sessionInitialised READ sessionInitialised WRITE setSessionInitialised NOTIFY changed)
    Q_PROPERTY(bool canUseService READ canUseService WRITE setCanUseService NOTIFY changed)
    Q_PROPERTY(bool profilesLoading READ profilesLoading WRITE setProfilesLoading NOTIFY changed)
    Q_PROPERTY(bool nodeSyncPending READ nodeSyncPending WRITE setNodeSyncPending NOTIFY changed)
    Q_PROPERTY(bool hasProfiles READ hasProfiles WRITE setHasProfiles NOTIFY changed)
    Q_PROPERTY(bool hasGroup READ hasGroup WRITE setHasGroup NOTIFY changed)
    Q_PROPERTY(QString groupName READ groupName WRITE setGroupName NOTIFY changed)
    Q_PROPERTY(bool groupHasProxies READ groupHasProxies WRITE setGroupHasProxies NOTIFY changed)
    Q_PROPERTY(QString selectedName READ selectedName WRITE setSelectedName NOTIFY changed)
    Q_PROPERTY(bool started READ started WRITE setStarted NOTIFY changed)
    Q_PROPERTY(bool initialised READ initialised WRITE setInitialised NOTIFY changed)
    // "connecting", "connected" or "disconnected".
    Q_PROPERTY(QString coreStatus READ coreStatus WRITE setCoreStatus NOTIFY changed)
    Q_PROPERTY(bool verificationPending READ verificationPending WRITE setVerificationPending NOTIFY
                   changed)
    // Milliseconds since the start, -1 while stopped.
    Q_PROPERTY(double runTime READ runTimeValue WRITE setRunTimeValue NOTIFY runTimeChanged)
    // Derived.
    Q_PROPERTY(QString runTimeText READ runTimeText NOTIFY runTimeChanged)
    Q_PROPERTY(QString desktopStatus READ desktopStatus NOTIFY changed)
    Q_PROPERTY(QString desktopHint READ desktopHint NOTIFY changed)
    Q_PROPERTY(bool desktopShowRunTime READ desktopShowRunTime NOTIFY changed)
    Q_PROPERTY(QString desktopNode READ desktopNode NOTIFY changed)
    Q_PROPERTY(QString desktopNodeFlag READ desktopNodeFlag NOTIFY changed)
    // The node text without its leading flag, which the chip shows beside it.
    Q_PROPERTY(QString desktopNodeName READ desktopNodeName NOTIFY changed)
    Q_PROPERTY(bool canToggle READ canToggle NOTIFY changed)
    Q_PROPERTY(bool desktopConnecting READ desktopConnecting NOTIFY changed)
    Q_PROPERTY(QString compactStatus READ compactStatus NOTIFY changed)
    Q_PROPERTY(QString compactHint READ compactHint NOTIFY changed)
    Q_PROPERTY(bool compactShowRunTime READ compactShowRunTime NOTIFY changed)
    Q_PROPERTY(QString compactNode READ compactNode NOTIFY changed)
    Q_PROPERTY(bool controlEnabled READ controlEnabled NOTIFY changed)
    Q_PROPERTY(bool compactConnecting READ compactConnecting NOTIFY changed)
    // The node selector opens the account page rather than the node page.
    Q_PROPERTY(bool accountFirst READ accountFirst NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The routing mode is global; a configured landing proxy locks it to rule.
    Q_PROPERTY(bool global READ global WRITE setGlobal NOTIFY modeChanged)
    Q_PROPERTY(bool landingLock READ landingLock WRITE setLandingLock NOTIFY modeChanged)
    // The newest traffic sample, bytes per second.
    Q_PROPERTY(double upload READ upload WRITE setUpload NOTIFY trafficChanged)
    Q_PROPERTY(double download READ download WRITE setDownload NOTIFY trafficChanged)
    // How many toggles reached the controller (the screen tests read it).
    Q_PROPERTY(int toggleRuns READ toggleRuns NOTIFY toggleRunsChanged)

public:
    explicit HomeConnection(QObject* parent = nullptr);
    ~HomeConnection() override;

    bool live() const { return m_live; }
    void setLive(bool live);
    // Declared in QML, a state is live unless the declaration says otherwise.
    void classBegin() override {
        m_declaring = true;
        m_live = true;
    }
    void componentComplete() override;
#define HOME_FACT(type, name, setter)                                                              \
    type name() const {                                                                            \
        return m_facts.name;                                                                       \
    }                                                                                              \
    void setter(type value) {                                                                      \
        setFact(&ConnectionFacts::name, value);                                                    \
    }
    HOME_FACT(bool, hostedMode, setHostedMode)
    HOME_FACT(bool, sessionInitialised, setSessionInitialised)
    HOME_FACT(bool, canUseService, setCanUseService)
    HOME_FACT(bool, profilesLoading, setProfilesLoading)
    HOME_FACT(bool, nodeSyncPending, setNodeSyncPending)
    HOME_FACT(bool, hasProfiles, setHasProfiles)
    HOME_FACT(bool, hasGroup, setHasGroup)
    HOME_FACT(QString, groupName, setGroupName)
    HOME_FACT(QString, title, setTitle)
    HOME_FACT(bool, groupHasProxies, setGroupHasProxies)
    HOME_FACT(QString, selectedName, setSelectedName)
    HOME_FACT(bool, started, setStarted)
    HOME_FACT(bool, initialised, setInitialised)
    HOME_FACT(bool, verificationPending, setVerificationPending)
#undef HOME_FACT
    QString coreStatus() const;
    void setCoreStatus(const QString& status);
    qint64 runTime() const {
        return m_runTime;
    }
    double runTimeValue() const {
        return double(m_runTime);
    }
    void setRunTimeValue(double milliseconds) {
        setRunTime(qint64(milliseconds));
    }
    void setRunTime(qint64 milliseconds);

    QString runTimeText() const;
    QString desktopStatus() const {
        return m_desktop.status;
    }
    QString desktopHint() const {
        return m_desktop.hint;
    }
    bool desktopShowRunTime() const {
        return m_desktop.showRunTime;
    }
    QString desktopNode() const {
        return m_desktop.node;
    }
    QString desktopNodeFlag() const {
        return regionFlag(m_desktop.node);
    }
    QString desktopNodeName() const {
        return nodeDisplayName(m_desktop.node);
    }
    bool canToggle() const {
        return m_desktop.canToggle;
    }
    bool desktopConnecting() const {
        return m_desktop.connecting;
    }
    QString compactStatus() const {
        return m_compact.status;
    }
    QString compactHint() const {
        return m_compact.hint;
    }
    bool compactShowRunTime() const {
        return m_compact.showRunTime;
    }
    QString compactNode() const {
        return m_compact.node;
    }
    bool controlEnabled() const {
        return m_compact.controlEnabled;
    }
    bool compactConnecting() const {
        return m_compact.connecting;
    }
    bool accountFirst() const {
        return m_compact.accountFirst;
    }
    bool busy() const {
        return m_facts.busy;
    }
    int toggleRuns() const {
        return m_toggleRuns;
    }
    double upload() const {
        return m_upload;
    }
    void setUpload(double bytes);
    double download() const {
        return m_download;
    }
    void setDownload(double bytes);
    bool global() const {
        return m_global;
    }
    void setGlobal(bool on);
    bool landingLock() const {
        return m_landingLock;
    }
    void setLandingLock(bool on);

    const ConnectionFacts& facts() const {
        return m_facts;
    }
    void setFacts(const ConnectionFacts& facts);

    // The desktop power button: of several taps within 300 ms only the last runs; start when the
    // proxy was stopped at the tap.
    Q_INVOKABLE void toggleDesktop();
    // Where the power button's taps wait (the process-wide debouncer when none is given).
    void setDebouncer(Debouncer* debouncer) {
        m_debouncer = debouncer;
    }
    // The compact home's control: one toggle at a time, its failure text kept until the next.
    Q_INVOKABLE void toggleCompact();
    // Smart split (rule) or global routing; global is ignored under the landing lock.
    Q_INVOKABLE void setRoutingMode(bool global);

signals:
    void liveChanged();
    void changed();
    void runTimeChanged();
    void toggleRunsChanged();
    void modeChanged();
    void trafficChanged();

private:
    // Subscribes to the running client when live, drops every subscription when not.
    void follow();
    template <class T>
    void setFact(T ConnectionFacts::*field, T value) {
        if (m_facts.*field == value) {
            return;
        }
        ConnectionFacts next = m_facts;
        next.*field = std::move(value);
        setFacts(next);
    }
    void recompute();
    bool coreInitialisedNow() const;
    bool startedNow() const;
    bool coreConnectedNow() const;
    QCoro::Task<void> runDesktopToggle(bool start);
    QCoro::Task<void> runCompactToggle(bool start);
    void showCompactFailure();

    // Declared in QML, the state follows the running client from componentComplete unless the
    // declaration says live: false (a gallery's or a test's sample); made in C++ it starts
    // with samples until setLive(true).
    bool m_live = false;
    bool m_declaring = false;
    Debouncer* m_debouncer = nullptr;
    ConnectionFacts m_facts;
    qint64 m_runTime = -1;
    DesktopConnectionView m_desktop;
    CompactConnectionView m_compact;
    int m_toggleRuns = 0;
    double m_upload = 0;
    double m_download = 0;
    bool m_global = false;
    bool m_landingLock = false;
    std::vector<ProviderSubscription> m_subscriptions;
    SessionListener m_session;
};

} // namespace app::shell
