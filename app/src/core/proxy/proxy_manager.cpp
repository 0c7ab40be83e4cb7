/*
 * Turns incoming proxy states into start and stop calls on the proxy plugin, one at a time.
 * onState and the two barrier calls leave the wanted state in m_pending and start the drain, whose
 * loop takes the newest one, runs updateProxy, records the outcome in m_applied and answers
 * waiting barrier calls through m_active and m_inactive. A start is followed by probes through the
 * listener, and a listener that fails them turns the start into a failure. No lock guards the
 * shared fields, and they can change across each co_await. initState has to follow create, and
 * dispose cuts the link to the barrier.
 */
#include "core/proxy/proxy_manager.h"

#include "common/async/future.h"
#include "common/base/bounded_reply.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "core/proxy/proxy.h"
#include "core/proxy/proxy_transition_barrier.h"

#include <QCoroAbstractSocket>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpSocket>

namespace app {

namespace {

using std::chrono::milliseconds;

// A listener that never answers costs at most about 14 s: 3 attempts of 1500 ms to connect plus
// 3000 ms to read, with 2 pauses of 250 ms between them.
constexpr milliseconds kListenerConnectLimit{1500};
constexpr milliseconds kListenerReadLimit{3000};
constexpr milliseconds kListenerPause{250};
constexpr int kListenerAttempts = 3;
constexpr qint64 kEgressBodyBytes = 1 << 20;
constexpr milliseconds kEgressLimit{4000};
constexpr milliseconds kEgressPause{300};
constexpr int kEgressAttempts = 2;
constexpr milliseconds kActualProxyLimit{3000};

// Both flags are needed for a start; a state with either one off is applied as a stop.
bool isActive(const ProxyState& state) {
    return state.isStart && state.systemProxy;
}

QString listText(const QStringList& list) {
    return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Connected within the limit; a refusal is an answer too and ends the wait at once.
QCoro::Task<void> connectWithin(QTcpSocket& socket, milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    // The socket passes through several states on its way, so each wake-up checks again. The wait
    // left is taken from one clock, so state changes don't extend the limit: with 1500 ms and a
    // wake-up after 400 ms, the next wait is 1100 ms.
    while (socket.state() != QAbstractSocket::ConnectedState) {
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            throw StateError(socket.errorString());
        }
        const auto left = limit - milliseconds(clock.elapsed());
        if (left <= milliseconds(0)) {
            throw StateError(QStringLiteral("Connect timed out"));
        }
        auto changed = qCoro(&socket, &QAbstractSocket::stateChanged, left);
        // Whether the signal came or the wait ran out is not looked at here; the loop's own checks
        // decide.
        co_await std::move(changed);
    }
}

// The first line the peer sends, within the limit; fails when the peer closes or stays silent.
QCoro::Task<QByteArray> readFirstLine(QTcpSocket& socket, milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    while (!socket.canReadLine()) {
        const auto left = limit - milliseconds(clock.elapsed());
        if (left <= milliseconds(0)) {
            throw StateError(QStringLiteral("No answer within %1 ms").arg(limit.count()));
        }
        if (socket.state() != QAbstractSocket::ConnectedState) {
            // A peer may close after sending bytes without a line end. What it left is taken as
            // the line, so "HTTP/1.1 200" followed by a close is still an answer.
            if (socket.bytesAvailable() > 0) {
                break;
            }
            throw StateError("Connection closed before an answer");
        }
        co_await qCoro(socket).waitForReadyRead(left);
    }
    co_return socket.readLine().trimmed();
}

} // namespace

// The constructor is private, so std::make_shared can't reach it. The object has to be owned by a
// shared_ptr, because initState and startDrain take weak and shared pointers to it.
std::shared_ptr<ProxyManager> ProxyManager::create(std::function<ProxyState()> currentState,
                                                   Options options) {
    return std::shared_ptr<ProxyManager>(
        new ProxyManager(std::move(currentState), std::move(options)));
}

// The plugin, barrier and timer source are held by reference, whether passed in or taken from the
// process-wide defaults, so they must outlive the manager.
ProxyManager::ProxyManager(std::function<ProxyState()> currentState, Options options)
    : m_currentState(std::move(currentState))
    , m_proxy(options.proxy ? *options.proxy : proxyPlugin())
    , m_barrier(options.barrier ? *options.barrier : proxyTransitionBarrier())
    , m_timers(options.timers ? *options.timers : systemTimerSource())
    , m_connectProbeAddress(std::move(options.connectProbeAddress))
    , m_egressUrls(std::move(options.egressUrls)) {}

ProxyManager::~ProxyManager() = default;

// Separate from the constructor because weak_from_this yields an empty pointer until a shared_ptr
// owns the object.
void ProxyManager::initState() {
    std::weak_ptr<ProxyManager> weak = weak_from_this();
    // The callbacks hold a weak pointer, so the barrier does not keep the manager alive; once it
    // is gone they answer true, as the barrier does without callbacks. Each coroutine reads weak
    // before its first suspension and then holds self, so neither the manager nor the running call
    // depends on the callback object afterwards.
    m_barrier.setCallbacks(
        [weak]() -> QCoro::Task<bool> {
            auto self = weak.lock();
            if (!self) {
                co_return true;
            }
            co_return co_await self->startForBarrier();
        },
        [weak]() -> QCoro::Task<bool> {
            auto self = weak.lock();
            if (!self) {
                co_return true;
            }
            co_return co_await self->stopForBarrier();
        });
    // Nothing has been applied yet, so even an inactive state gets through the drain and runs a
    // stop.
    onState(currentState());
}

void ProxyManager::onState(const ProxyState& state) {
    if (m_disposed || (m_lastReceived && *m_lastReceived == state)) {
        return;
    }
    // Remembers what was received, not what succeeded: after a failed update, the same state sent
    // again is still ignored here.
    m_lastReceived = state;
    scheduleUpdateProxy(state);
}

void ProxyManager::dispose() {
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    // Both completers are taken out of their fields before either is completed, so a waiter that
    // resumes inside complete() finds the manager already disposed and its fields empty.
    auto active = std::exchange(m_active, std::nullopt);
    auto inactive = std::exchange(m_inactive, std::nullopt);
    m_barrier.clearCallbacks();
    if (active) {
        active->complete(false);
    }
    if (inactive) {
        inactive->complete(false);
    }
}

ProxyState ProxyManager::currentState() const {
    return m_currentState();
}

// The newest known wish wins: a queued state, then the one being applied, then the last one
// applied, and the provider's value only when none of these exists. Barrier calls build on this,
// so they don't fall back to an older state while an update is under way.
ProxyState ProxyManager::referenceState() const {
    if (m_pending) {
        return *m_pending;
    }
    if (m_inFlight) {
        return *m_inFlight;
    }
    if (m_applied) {
        return *m_applied;
    }
    return currentState();
}

void ProxyManager::scheduleUpdateProxy(const ProxyState& state) {
    // After a barrier stop, running states are dropped so that a late one can't set the proxy
    // again while the listener is going down. The first state with isStart false lifts the block,
    // and the next start is then applied.
    if (state.isStart && m_stoppedByBarrier) {
        return;
    }
    if (!state.isStart) {
        m_stoppedByBarrier = false;
    }
    // Overwrites a state still waiting. If B and then C arrive while A is being applied, B is
    // never applied.
    m_pending = state;
    startDrain();
}

void ProxyManager::startDrain() {
    if (m_draining) {
        return;
    }
    // Set before drain is called, because the coroutine runs at once up to its first suspension,
    // and a nested startDrain must already see that one is running.
    m_draining = true;
    drain(shared_from_this());
}

// Static, with the shared pointer as a parameter: the coroutine frame owns it, so the manager
// lives until the drain ends even if its other owners let go.
QCoro::Task<void> ProxyManager::drain(std::shared_ptr<ProxyManager> self) {
    try {
        co_await self->drainOnce();
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("update system proxy failed: ") + errorText(e));
    }
    self->m_draining = false;
    // drainOnce returns normally only when nothing is pending, so a state found here was left
    // behind by an exception that ended the loop. It gets a new drain unless the manager is
    // disposed.
    if (self->m_pending && !self->m_disposed) {
        self->startDrain();
    }
}

QCoro::Task<void> ProxyManager::drainOnce() {
    while (m_pending) {
        const ProxyState state = *std::exchange(m_pending, std::nullopt);
        // A state already in effect is skipped, except while a stop waiter exists: that waiter is
        // answered only after updateProxy, so skipping would leave it without an answer.
        if (m_applied && *m_applied == state && !m_inactive) {
            continue;
        }
        m_inFlight = state;
        bool success = false;
        try {
            success = co_await updateProxy(state);
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("update system proxy failed: ") + errorText(e));
        }
        m_inFlight.reset();
        // A failure leaves the desktop's setting unknown, so m_applied is emptied. The next
        // request for the same state then runs in full instead of being skipped as already done.
        m_applied = success ? std::optional(state) : std::nullopt;
        if (isActive(state)) {
            // The provider is asked again because its state may have moved on during the await.
            // After dispose it is no longer called, and the applied state stands in for it.
            const ProxyState current = m_disposed ? state : currentState();
            if (success && isActive(current)) {
                // A successful start answers the waiter only if it matches the present state. If
                // port 7890 was just set but the provider now says 7891 and is still active, the
                // waiter stays for a later pass; if the provider is no longer active, it gets
                // false below.
                if (current == state && m_active) {
                    std::exchange(m_active, std::nullopt)->complete(true);
                }
            } else if (m_active) {
                std::exchange(m_active, std::nullopt)->complete(false);
            }
        } else {
            auto inactive = std::exchange(m_inactive, std::nullopt);
            // The stop did not happen, so the block on running states is lifted and later ones are
            // applied again.
            if (!success) {
                m_stoppedByBarrier = false;
            }
            if (inactive) {
                inactive->complete(success);
            }
        }
    }
}

QCoro::Task<bool> ProxyManager::updateProxy(ProxyState state) {
    const bool start = isActive(state);
    const QString action = start ? QStringLiteral("start") : QStringLiteral("stop");
    const int port = int(state.port);
    QElapsedTimer clock;
    clock.start();
    logInfo(QStringLiteral("[NETWORK] system proxy %1 requested port=%2 domain=%3")
                .arg(action)
                .arg(port)
                .arg(listText(state.bassDomain)));
    // Three outcomes are kept apart: true, false and no value. Only false counts as a failure; no
    // value is logged as "null" and passes as success.
    std::optional<bool> result;
    std::exception_ptr failure;
    try {
        // GCC 12 evaluates both arms of a conditional that holds co_await; hence the if.
        if (start) {
            result = co_await m_proxy.startProxy(port, state.bassDomain);
        } else {
            result = co_await m_proxy.stopProxy();
        }
        const QString line = QStringLiteral("[NETWORK] system proxy %1 completed result=%2 "
                                            "elapsed_ms=%3")
                                 .arg(action, result ? boolText(*result) : QStringLiteral("null"))
                                 .arg(clock.elapsed());
        if (result == false) {
            logWarning(line);
        } else {
            logInfo(line);
        }
        if (start) {
            const bool listener = co_await probeLocalProxy(port);
            bool egress = false;
            // Egress is tried only through a listener that answered, and its failure changes
            // nothing but the log.
            if (listener) {
                egress = co_await probeProxyEgress(port);
            }
            // Queried before the listener's failure is handled, so the log shows the setting as
            // the start left it, not after the clean-up.
            co_await logActualSystemProxy();
            if (!listener) {
                co_await m_proxy.stopProxy();
                result = false;
            } else if (!egress) {
                logWarning(QStringLiteral("[NETWORK] proxy egress probe unavailable; keeping "
                                          "system proxy enabled for normal traffic"));
            }
        }
    } catch (const std::exception& e) {
        logError(QStringLiteral("[NETWORK] system proxy %1 failed elapsed_ms=%2 error=%3")
                     .arg(action)
                     .arg(clock.elapsed())
                     .arg(errorTextAndType(e)));
        // co_await is not allowed inside a catch handler, so the exception is kept and the
        // clean-up runs after the block.
        failure = std::current_exception();
    }
    if (failure) {
        if (start) {
            // The clean-up has its own handler so that a second error is only logged and the
            // caller still gets the first one.
            try {
                co_await m_proxy.stopProxy();
            } catch (const std::exception& e) {
                logWarning(QStringLiteral("[NETWORK] system proxy start cleanup failed error=") +
                           errorText(e));
            }
        }
        std::rethrow_exception(failure);
    }
    if (result == false) {
        logWarning(QStringLiteral("update system proxy failed"));
        if (start) {
            try {
                co_await m_proxy.stopProxy();
            } catch (const std::exception& e) {
                logWarning(
                    QStringLiteral("[NETWORK] system proxy failed-start cleanup failed error=") +
                    errorText(e));
            }
        }
    }
    // Comparing an empty optional with false gives "not equal", so a missing result returns true
    // here.
    co_return result != false;
}

QCoro::Task<bool> ProxyManager::probeLocalProxy(int port) {
    // Without a positive port there is no listener to reach, so no attempt is made and the start
    // fails.
    if (port <= 0) {
        co_return false;
    }
    for (int attempt = 1; attempt <= kListenerAttempts; ++attempt) {
        if (co_await probeLocalProxyOnce(port, attempt)) {
            co_return true;
        }
        if (attempt < kListenerAttempts) {
            co_await sleepFor(kListenerPause, m_timers);
        }
    }
    co_return false;
}

QCoro::Task<bool> ProxyManager::probeLocalProxyOnce(int port, int attempt) {
    QElapsedTimer clock;
    clock.start();
    // Declared outside the try block so that the handler can abort it as well.
    QTcpSocket socket;
    try {
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(port));
        co_await connectWithin(socket, kListenerConnectLimit);
        logInfo(QStringLiteral("[NETWORK] listener probe reachable host=127.0.0.1 port=%1 "
                               "elapsed_ms=%2")
                    .arg(port)
                    .arg(clock.elapsed()));
        const QByteArray target = m_connectProbeAddress.toUtf8() + ":443";
        socket.write("CONNECT " + target + " HTTP/1.1\r\nHost: " + target +
                     "\r\nProxy-Connection: keep-alive\r\n\r\n");
        socket.flush();
        const QString line = QString::fromUtf8(co_await readFirstLine(socket, kListenerReadLimit));
        // The minor version is optional, so both "HTTP/1.1 200" and "HTTP/2 200" give 200. A line
        // that doesn't match leaves the status empty, which counts as not ready.
        static const QRegularExpression pattern(QStringLiteral("^HTTP/\\d(?:\\.\\d)?\\s+(\\d{3})"));
        const auto match = pattern.match(line);
        const std::optional<int> status =
            match.hasMatch() ? std::optional(match.captured(1).toInt()) : std::nullopt;
        // Any valid HTTP status proves that a proxy is listening, even when it can't reach the
        // target. "HTTP/1.1 502 Bad Gateway" gives ready true and upstream false; upstream goes
        // only into the log.
        const bool ready = status && *status >= 100 && *status < 600;
        const bool upstream = status && *status >= 200 && *status < 300;
        const QString text =
            QStringLiteral("[NETWORK] proxy protocol probe %1 status=%2 "
                           "upstream=%3 elapsed_ms=%4")
                .arg(ready ? QStringLiteral("listener-ready") : QStringLiteral("failed"),
                     status ? QString::number(*status) : QStringLiteral("unknown"),
                     boolText(upstream))
                .arg(clock.elapsed());
        if (ready) {
            logInfo(text);
        } else {
            logWarning(text);
        }
        socket.abort();
        co_return ready;
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("[NETWORK] listener probe failed host=127.0.0.1 port=%1 "
                                  "attempt=%2 elapsed_ms=%3 error=%4")
                       .arg(port)
                       .arg(attempt)
                       .arg(clock.elapsed())
                       .arg(errorText(e)));
        socket.abort();
        co_return false;
    }
}

QCoro::Task<bool> ProxyManager::probeProxyEgress(int port) {
    // Every target at once; the tasks start running when made.
    std::vector<QCoro::Task<bool>> probes;
    for (const QString& url : m_egressUrls) {
        probes.push_back(probeProxyEgressTarget(port, url));
    }
    bool any = false;
    for (auto& probe : probes) {
        // The await stands left of || so that it runs for each probe; the other way round, one
        // success would leave the remaining probes unawaited. An empty target list gives false.
        any = (co_await std::move(probe)) || any;
    }
    co_return any;
}

// The address is taken by value so that the coroutine frame has its own copy across suspensions.
QCoro::Task<bool> ProxyManager::probeProxyEgressTarget(int port, QString url) {
    for (int attempt = 1; attempt <= kEgressAttempts; ++attempt) {
        if (co_await probeProxyEgressTargetOnce(port, url, attempt)) {
            co_return true;
        }
        if (attempt < kEgressAttempts) {
            co_await sleepFor(kEgressPause, m_timers);
        }
    }
    co_return false;
}

QCoro::Task<bool> ProxyManager::probeProxyEgressTargetOnce(int port, QString url, int attempt) {
    // A new client for each attempt means that no connection from an earlier one is reused. It is
    // declared before the reply, which is its child object, so the reply is destroyed first and
    // not deleted twice.
    QNetworkAccessManager client;
    client.setProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(port)));
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(int(kEgressLimit.count()));
    // Redirects are not followed, because a 3xx answer already shows that traffic came back
    // through the listener.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(client.get(request));
    // Only the status counts: the body is read and dropped, and a body without end stops the
    // probe at its bound rather than filling memory.
    BoundedReplyBody body(*reply, kEgressBodyBytes);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&body] { body.take(); });
    try {
        co_await qCoro(reply.get()).waitForFinished();
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status means that no HTTP answer arrived, for example after a refused connection or a
        // time-out. An answer such as 404 does carry a status and is judged by it below.
        if (!code.isValid()) {
            throw StateError(reply->errorString());
        }
        const int status = code.toInt();
        // 204 and 302 pass; 404 and 502 don't.
        const bool ok = status >= 200 && status < 400;
        const QString line = QStringLiteral("[NETWORK] proxy egress probe target=%1 attempt=%2 "
                                            "status=%3 result=%4")
                                 .arg(url)
                                 .arg(attempt)
                                 .arg(status)
                                 .arg(boolText(ok));
        if (ok) {
            logInfo(line);
        } else {
            logWarning(line);
        }
        // Ends the transfer while body, which the readyRead handler refers to, still exists.
        reply->abort();
        co_return ok;
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("[NETWORK] proxy egress probe target=%1 attempt=%2 failed "
                                  "error=%3")
                       .arg(url)
                       .arg(attempt)
                       .arg(errorText(e)));
        reply->abort();
        co_return false;
    }
}

// Only writes to the log. Errors of the query, its time-out included, are caught here so that they
// can't turn a working start into a failed one.
QCoro::Task<void> ProxyManager::logActualSystemProxy() {
    try {
        auto query = m_proxy.actualSystemProxy();
        const QString output = co_await withTimeout<QString>(
            std::move(query), [] {},
            []() -> QString { throw StateError("The query took longer than 3 seconds"); },
            kActualProxyLimit, m_timers);
        logInfo(QStringLiteral("[NETWORK] actual system proxy query exit=0 output=") +
                output.trimmed());
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("[NETWORK] actual system proxy query failed error=") +
                   errorText(e));
    }
}

QCoro::Task<bool> ProxyManager::startForBarrier() {
    const ProxyState reference = referenceState();
    if (!isActive(reference)) {
        co_return false;
    }
    // Already in effect and no drain running, so there is nothing to wait for.
    if (m_applied && *m_applied == reference && !m_draining) {
        co_return true;
    }
    if (!m_active) {
        m_active = Completer<bool>();
    }
    // A copy shares its result with the field. The drain empties m_active before completing it,
    // possibly already inside startDrain, so the field can't be awaited.
    const Completer<bool> outcome = *m_active;
    // Written directly, not through scheduleUpdateProxy, so the block left by a barrier stop does
    // not apply here.
    m_pending = reference;
    startDrain();
    co_return co_await outcome;
}

QCoro::Task<bool> ProxyManager::stopForBarrier() {
    // Set before anything else so that running states arriving during the stop are dropped.
    m_stoppedByBarrier = true;
    if (!m_inactive) {
        m_inactive = Completer<bool>();
    }
    // The waiter exists before the drain starts, which makes the loop run a stop even if one was
    // already applied. If a stop is in flight, its end answers this waiter too, and the state
    // queued below is then skipped as already applied.
    const Completer<bool> outcome = *m_inactive;
    ProxyState reference = referenceState();
    reference.isStart = false;
    m_pending = reference;
    startDrain();
    co_return co_await outcome;
}

} // namespace app
