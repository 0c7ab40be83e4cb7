#pragma once

// Keeps the desktop's system proxy in step with the runtime: while the proxy runs and the user
// wants the system proxy (TUN off), the desktop points at the core's local listener with the
// user's bypass list; in every other state it is cleared. After setting it the manager checks
// that the listener answers as an HTTP proxy (and clears it again when not) and that traffic
// leaves through it (only a warning when not).

#include "common/async/completer.h"
#include "common/async/timer_source.h"
#include "models/state.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace app {

class ProxyPlugin;
class ProxyTransitionBarrier;

struct ProxyManagerOptions {
    ProxyPlugin* proxy = nullptr;              // proxyPlugin() when none
    ProxyTransitionBarrier* barrier = nullptr; // proxyTransitionBarrier() when none
    TimerSource* timers = nullptr;             // the event loop's when none
    // The CONNECT request's target (port 443): any answer of the listener counts, so the
    // address only has to be one the core would forward to.
    QString connectProbeAddress = QStringLiteral("1.1.1.1");
    // Endpoints that answer 204; reached through the listener to see traffic leave.
    QStringList egressUrls = {QStringLiteral("https://www.gstatic.com/generate_204"),
                              QStringLiteral("https://cp.cloudflare.com/generate_204")};
};

class ProxyManager : public std::enable_shared_from_this<ProxyManager> {
public:
    using Options = ProxyManagerOptions;

    // currentState reads the state provider's present value.
    static std::shared_ptr<ProxyManager> create(std::function<ProxyState()> currentState,
                                                Options options = {});
    ~ProxyManager();

    // Registers the barrier callbacks and applies the current state (the system proxy is
    // cleared at start, so a guard a crash left is put back).
    void initState();
    // A state from the provider; one equal to the last one is ignored.
    void onState(const ProxyState& state);
    // Answers waiting barrier calls false and unregisters; the barrier then answers true.
    void dispose();

    QCoro::Task<bool> startForBarrier();
    QCoro::Task<bool> stopForBarrier();

    bool isDraining() const { return m_draining; }
    const std::optional<ProxyState>& appliedState() const { return m_applied; }

private:
    ProxyManager(std::function<ProxyState()> currentState, Options options);

    void scheduleUpdateProxy(const ProxyState& state);
    void startDrain();
    static QCoro::Task<void> drain(std::shared_ptr<ProxyManager> self);
    QCoro::Task<void> drainOnce();
    QCoro::Task<bool> updateProxy(ProxyState state);
    QCoro::Task<bool> probeLocalProxy(int port);
    QCoro::Task<bool> probeLocalProxyOnce(int port, int attempt);
    QCoro::Task<bool> probeProxyEgress(int port);
    QCoro::Task<bool> probeProxyEgressTarget(int port, QString url);
    QCoro::Task<bool> probeProxyEgressTargetOnce(int port, QString url, int attempt);
    QCoro::Task<void> logActualSystemProxy();
    ProxyState referenceState() const;
    ProxyState currentState() const;

    std::function<ProxyState()> m_currentState;
    ProxyPlugin& m_proxy;
    ProxyTransitionBarrier& m_barrier;
    TimerSource& m_timers;
    QString m_connectProbeAddress;
    QStringList m_egressUrls;

    std::optional<ProxyState> m_lastReceived;
    std::optional<ProxyState> m_pending;
    std::optional<ProxyState> m_applied;
    std::optional<ProxyState> m_inFlight;
    bool m_draining = false;
    bool m_stoppedByBarrier = false;
    bool m_disposed = false;
    std::optional<Completer<bool>> m_active;
    std::optional<Completer<bool>> m_inactive;
};

} // namespace app
