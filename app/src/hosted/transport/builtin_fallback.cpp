/*
 * Sends HTTPS requests through Shadowsocks servers, giving each attempt its own local CONNECT
 * proxy and HTTP client. requestUri tries the candidate servers one after another, while
 * raceReadUri starts them together with a direct route and returns the first response that the
 * validator accepts. Both go through requestConfiguredCandidate, which registers the cancel token
 * so that close() can stop the request, and requestCandidate, which reduces failures to a stage.
 * In requestUri that stage and the HTTP method decide whether another candidate may be tried.
 * Failed candidates cool down in a process-wide table, which the sequential path respects and the
 * race ignores.
 */
#include "hosted/transport/builtin_fallback.h"

#include "common/async/settle.h"
#include "common/async/timer_source.h"
#include "common/log/log.h"
#include "hosted/transport/one_shot_connect_proxy.h"

#include <QCoreApplication>
#include <QNetworkProxy>

#include <algorithm>
#include <deque>
#include <map>
#include <set>

namespace app {

using std::chrono::milliseconds;

namespace {

// ---- small asynchronous helpers

template <class T>
QCoro::Task<void> completeFrom(QCoro::Task<T> task, Completer<T> result) {
    // The task and the completer are taken by value, so the coroutine frame owns both until the
    // outcome is delivered. An exception is stored in the completer rather than thrown, because
    // startTask drops the returned task and nobody would see it there.
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            result.complete();
        } else {
            result.complete(co_await task);
        }
    } catch (...) {
        result.completeError(std::current_exception());
    }
}

// Runs a task on its own and hands out its outcome as a completer.
template <class T>
Completer<T> startTask(QCoro::Task<T> task) {
    // The QCoro task starts at once and keeps running after its handle is dropped here. The local
    // completer and the copy inside completeFrom share one outcome, which is how the caller learns
    // the result.
    Completer<T> result;
    completeFrom(std::move(task), result);
    return result;
}

// Releases the body lease of a response that arrives after its waiter gave up.
QCoro::Task<void> releaseLateResponse(Completer<HostedHttpResponse> response,
                                      std::shared_ptr<void> keepAlive) {
    // A request that was given up still runs to its end, and a response it delivers then would
    // keep its body lease with no one to release it. keepAlive is not read; it only holds the
    // client or the race alive for that long. A late failure is swallowed since the waiter has
    // already reported its own.
    try {
        HostedHttpResponse late = co_await response;
        releaseHostedResponseBodyLease(late);
    } catch (...) {
    }
}

// ---- process-wide state

std::map<QString, milliseconds>& coolingTable() {
    // Maps a candidateKey to the time at which its cooling ends. Every instance in the process
    // shares it, so a failure seen by one is known to the others. Nothing here locks, so all use
    // must stay on one thread.
    static std::map<QString, milliseconds> table;
    return table;
}

// Instances with at least one live request. The set holds owning pointers, so an instance stays
// alive while it has requests in flight, and closeHostedFallbacks can find it. trackRequest adds
// to it; untrackRequest and close() remove from it.
std::set<std::shared_ptr<BuiltinSsHostedRequestFallback>>& activeInstances() {
    static std::set<std::shared_ptr<BuiltinSsHostedRequestFallback>> instances;
    return instances;
}

// At most two races in the process at once; the others wait in arrival order.
class ConcurrencyGate {
public:
    // Each completed enter() must be paired with exactly one leave(). With two races active, a
    // third queues a completer and sleeps until a leaving race completes it.
    QCoro::Task<void> enter() {
        if (m_active < kLimit) {
            ++m_active;
            co_return;
        }
        Completer<void> turn;
        m_queue.push_back(turn);
        co_await turn;
    }
    // When someone waits, the slot is handed over and m_active stays as it is. With two active and
    // one queued, a leave() keeps the count at 2 and wakes the queued race, so a newcomer calling
    // enter() in between cannot slip past it.
    void leave() {
        if (m_queue.empty()) {
            --m_active;
            return;
        }
        // The completer is taken off the queue before it is completed, so code that runs on
        // completion finds the queue already up to date.
        Completer<void> next = m_queue.front();
        m_queue.pop_front();
        next.complete();
    }

private:
    static constexpr int kLimit = 2;
    // Slots in use, including one just handed to a woken waiter; it stays between 0 and kLimit.
    int m_active = 0;
    std::deque<Completer<void>> m_queue;
};

ConcurrencyGate& readRaceGate() {
    static ConcurrencyGate gate;
    return gate;
}

HostedFallbackTransportException stageError(HostedFallbackErrorStage stage) {
    return HostedFallbackTransportException(stage);
}

// Compares exactly, so the method must already be trimmed and in upper case, as requestUri and
// runRace make it.
bool isIdempotent(const QString& method) {
    return method == QLatin1String("GET") || method == QLatin1String("HEAD");
}

// Until the tunnel stands, nothing of the request has reached the target site, so whatever the
// HTTP client reports counts as connect. That matters to requestUri, which may repeat a POST after
// a connect failure but not after a later stage. With a tunnel, kinds not listed fall back to
// receive.
HostedFallbackErrorStage localFallbackErrorStage(const HttpClientError& error,
                                                 bool tunnelEstablished) {
    if (!tunnelEstablished) {
        return HostedFallbackErrorStage::connect;
    }
    switch (error.kind()) {
    case HttpErrorKind::badCertificate:
        return HostedFallbackErrorStage::tls;
    case HttpErrorKind::sendTimeout:
        return HostedFallbackErrorStage::send;
    case HttpErrorKind::receiveTimeout:
        return HostedFallbackErrorStage::receive;
    case HttpErrorKind::badResponse:
        return HostedFallbackErrorStage::response;
    default:
        return HostedFallbackErrorStage::receive;
    }
}

} // namespace

// ---- race cancellation

struct HostedRaceCancellation::State {
    bool cancelled = false;
    // Callbacks waiting for cancel(). They are dropped only when cancel() runs, so a callback
    // should not own large objects; runRace registers one with a weak pointer for this reason.
    std::vector<std::function<void()>> callbacks;
};

HostedRaceCancellation::HostedRaceCancellation()
    : m_state(std::make_shared<State>()) {}

// Runs the callbacks once; further calls do nothing. The flag is set first, so a callback that
// calls cancel() again returns at once, and one that calls onCancel() has its new callback run
// immediately.
void HostedRaceCancellation::cancel() {
    if (m_state->cancelled) {
        return;
    }
    m_state->cancelled = true;
    // The local pointer keeps the state alive if a callback destroys this object, and moving the
    // list out means no callback can change it while the loop walks over it.
    const auto state = m_state;
    auto callbacks = std::move(state->callbacks);
    for (auto& callback : callbacks) {
        callback();
    }
}

bool HostedRaceCancellation::isCancelled() const {
    return m_state->cancelled;
}

// A callback added after cancellation runs inside this call, so the caller must have everything it
// touches ready beforehand.
void HostedRaceCancellation::onCancel(std::function<void()> callback) {
    if (m_state->cancelled) {
        callback();
    } else {
        m_state->callbacks.push_back(std::move(callback));
    }
}

// ---- construction and the candidate rules

BuiltinSsHostedRequestFallback::BuiltinSsHostedRequestFallback(HostedBuiltinProxyEndpoint endpoint,
                                                               HostedTransportTime time,
                                                               CandidateResolver resolver)
    : m_resolver(std::move(resolver))
    , m_endpoint(std::move(endpoint))
    , m_time(std::move(time)) {
    // The default resolver returns the configured host itself, which sanitizeServerCandidates
    // drops as a duplicate and then appends again, leaving a list of just that one host.
    if (!m_resolver) {
        // This system knows one server: the configured one.
        m_resolver = [](const QString& host) -> QCoro::Task<QStringList> {
            co_return QStringList{host};
        };
    }
}

// Instances must be owned by a shared_ptr, because tracking, closing and the request coroutines
// call shared_from_this().
std::shared_ptr<BuiltinSsHostedRequestFallback>
BuiltinSsHostedRequestFallback::create(HostedBuiltinProxyEndpoint endpoint,
                                       HostedTransportTime time, CandidateResolver resolver) {
    return std::shared_ptr<BuiltinSsHostedRequestFallback>(new BuiltinSsHostedRequestFallback(
        std::move(endpoint), std::move(time), std::move(resolver)));
}

// The configured host is part of the key because all instances share the table: one candidate can
// cool for one endpoint and stay usable for another. A zero character separates the two names so
// that different pairs cannot join into the same key.
QString BuiltinSsHostedRequestFallback::candidateKey(const QString& candidate) const {
    return m_endpoint.host.trimmed().toLower() + QChar(u'\0') + candidate.trimmed().toLower();
}

// Cleans the resolver's list, keeping its order and always ending with the configured host. If the
// configured host is "main", the input "Alpha ", "alpha", "", "MAIN", "beta" gives "Alpha",
// "beta", "main". The result is therefore never empty, even when every other candidate is cooling.
QStringList BuiltinSsHostedRequestFallback::sanitizeServerCandidates(const QStringList& candidates,
                                                                     bool includeCooling) const {
    const milliseconds now = m_time.current();
    auto& table = coolingTable();
    // Entries that have run out are removed here, for all endpoints, which keeps the table from
    // growing with old failures.
    std::erase_if(table, [now](const auto& entry) { return entry.second <= now; });
    const QString configured = m_endpoint.host.trimmed().toLower();
    QStringList result;
    QSet<QString> taken;
    for (const QString& raw : candidates) {
        const QString candidate = raw.trimmed();
        const QString lower = candidate.toLower();
        if (candidate.isEmpty() || lower == configured || taken.contains(lower)) {
            continue;
        }
        if (!includeCooling) {
            const auto it = table.find(candidateKey(candidate));
            if (it != table.end() && it->second > now) {
                continue;
            }
        }
        taken.insert(lower);
        result.append(candidate);
    }
    result.append(m_endpoint.host);
    return result;
}

// Starts or restarts the cooling period. The configured host is left out, as it is the last resort
// and sanitizeServerCandidates appends it without looking at the table.
void BuiltinSsHostedRequestFallback::recordCandidateFailure(const QString& candidate) const {
    const QString lower = candidate.trimmed().toLower();
    if (lower.isEmpty() || lower == m_endpoint.host.trimmed().toLower()) {
        return;
    }
    coolingTable()[candidateKey(candidate)] = m_time.current() + kFailureCooling;
}

// A candidate that works again is usable at once, without waiting for the rest of its cooling
// period.
void BuiltinSsHostedRequestFallback::recordCandidateSuccess(const QString& candidate) const {
    coolingTable().erase(candidateKey(candidate));
}

// Returns the time left until the deadline, at most cap. A deadline that has been reached is
// reported as a connect failure, so the result is always positive as long as cap is.
milliseconds BuiltinSsHostedRequestFallback::remaining(milliseconds deadline,
                                                       milliseconds cap) const {
    const milliseconds left = deadline - m_time.current();
    if (left <= milliseconds(0)) {
        throw stageError(HostedFallbackErrorStage::connect);
    }
    return std::min(left, cap);
}

// Splits the remaining time evenly over the candidates still to try, so that a silent server
// cannot use up the time of those after it. With 9000 ms left and three candidates the share is
// 3000 ms; if the first fails after 1000 ms, the second gets 8000 / 2 = 4000 ms. Each share is
// capped at kConnectTimeout.
milliseconds BuiltinSsHostedRequestFallback::fairCandidateTimeout(milliseconds deadline,
                                                                  int candidatesLeft) const {
    const milliseconds left = deadline - m_time.current();
    if (left <= milliseconds(0)) {
        throw stageError(HostedFallbackErrorStage::connect);
    }
    const qint64 share = std::max<qint64>(left.count(), 1) / std::max(candidatesLeft, 1);
    // The lower bound matters when the division gives zero: 10 ms over 20 candidates would be 0 ms
    // and becomes 1 ms.
    return milliseconds(std::clamp<qint64>(share, 1, kConnectTimeout.count()));
}

// A URL without a port passes, since port(443) then yields 443; an explicit port other than 443 is
// refused.
void BuiltinSsHostedRequestFallback::validateFallbackUri(const QUrl& url) {
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty() || url.port(443) != 443) {
        throw StateError("The hosted fallback accepts HTTPS on port 443 only.");
    }
}

// Never fails: a late deadline, a slow resolver or an error from it all lead to the configured
// host alone. A resolver that exceeds its limit is not stopped, its answer is just no longer used.
QCoro::Task<QStringList> BuiltinSsHostedRequestFallback::resolveCandidates(bool includeCooling,
                                                                           milliseconds deadline) {
    const QStringList alone{m_endpoint.host};
    try {
        const milliseconds limit = remaining(deadline, kCandidateTimeout);
        Completer<QStringList> answer = startTask(m_resolver(m_endpoint.host));
        if (!co_await settleWithin(answer, limit, m_time.timerSource())) {
            co_return alone;
        }
        co_return sanitizeServerCandidates(co_await answer, includeCooling);
    } catch (...) {
        co_return alone;
    }
}

// ---- tracking and closing

void BuiltinSsHostedRequestFallback::trackRequest(const HostedCancelToken& token) {
    if (m_closed) {
        // The token is const here, so a copy is cancelled. The throw leaves nothing registered,
        // which is why requestConfiguredCandidate calls this before its try block and does not
        // untrack afterwards.
        HostedCancelToken copy = token;
        copy.cancel(QStringLiteral("Hosted fallback is closed."));
        throw stageError(HostedFallbackErrorStage::connect);
    }
    m_liveTokens.push_back(token);
    // Inserting again for a second request changes nothing, as the set holds each instance once.
    // untrackRequest removes it when the last token is gone.
    activeInstances().insert(shared_from_this());
}

// Finding no match is normal after close(), which has already emptied the list; erasing the
// instance a second time then has no effect.
void BuiltinSsHostedRequestFallback::untrackRequest(const HostedCancelToken& token) {
    for (auto it = m_liveTokens.begin(); it != m_liveTokens.end(); ++it) {
        if (it->sameAs(token)) {
            m_liveTokens.erase(it);
            break;
        }
    }
    if (m_liveTokens.empty()) {
        activeInstances().erase(shared_from_this());
    }
}

QCoro::Task<void> BuiltinSsHostedRequestFallback::close() {
    if (m_closed) {
        co_return;
    }
    // Set before any token is cancelled, so that a request started in reaction to a cancellation
    // is turned away by trackRequest. Nothing sets it back, so a closed instance stays closed.
    m_closed = true;
    // The tokens are moved out first because cancelling one can end its request, and
    // untrackRequest would then change the list during the loop.
    auto tokens = std::move(m_liveTokens);
    m_liveTokens.clear();
    for (auto& token : tokens) {
        if (!token.isCancelled()) {
            token.cancel(QStringLiteral("Hosted fallback closed."));
        }
    }
    activeInstances().erase(shared_from_this());
}

QCoro::Task<void> closeHostedFallbacks() {
    // Works on a copy, since close() erases each instance from the set being walked. The copy also
    // keeps the instances alive until all have been closed.
    const auto instances = activeInstances();
    for (const auto& instance : instances) {
        co_await instance->close();
    }
}

// ---- one candidate

QCoro::Task<HostedHttpResponse> BuiltinSsHostedRequestFallback::requestConfiguredCandidate(
    QString candidate, QUrl url, HostedCancelToken token, std::optional<QByteArray> data,
    qint64 maximumBytes, HostedHttpOptions options, milliseconds timeLimit,
    std::shared_ptr<HostedResponseBodyGate> bodyGate) {
    // From here the token must be untracked on every way out, or the instance would stay in the
    // active set and never be released.
    trackRequest(token);
    // Holds the instance while the coroutine is suspended, even if the caller drops its own
    // pointer.
    const auto self = shared_from_this();
    try {
        if (m_closed || token.isCancelled()) {
            throw stageError(HostedFallbackErrorStage::connect);
        }
        HostedHttpResponse response = co_await requestCandidate(
            candidate, url, bodyGate, token, data, maximumBytes, options, timeLimit);
        untrackRequest(token);
        co_return response;
    } catch (...) {
        untrackRequest(token);
        throw;
    }
}

// Runs one request through one server and always shuts down its proxy and client before returning.
// Apart from cancellation, failures during the request leave as a HostedFallbackTransportException
// whose stage depends on whether the tunnel had been established.
QCoro::Task<HostedHttpResponse> BuiltinSsHostedRequestFallback::requestCandidate(
    QString candidate, QUrl url, std::shared_ptr<HostedResponseBodyGate> bodyGate,
    HostedCancelToken token, std::optional<QByteArray> data, qint64 maximumBytes,
    HostedHttpOptions options, milliseconds timeLimit) {
    // Only the host changes between candidates; all of them share the configured port and
    // password.
    const ShadowsocksEndpoint endpoint{candidate, m_endpoint.port, m_endpoint.password};
    std::shared_ptr<OneShotConnectProxy> proxy =
        OneShotConnectProxy::start(url.host(), url.port(443), endpoint, m_time.timerSource());
    HostedHttpOptions base;
    base.connectTimeout = kConnectTimeout;
    base.sendTimeout = kConnectTimeout;
    base.receiveTimeout = kCandidateTimeout;
    auto client = std::make_shared<HostedHttpClient>(
        base, QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy->port()),
        m_time);
    // Started as a separate task so that the time limit can be applied from outside; the limit
    // covers the whole request, not just the connection.
    Completer<HostedHttpResponse> request = startTask(
        requestHostedBoundedResponse(*client, url, data, maximumBytes, options, token, bodyGate));

    // The failure is kept in a variable because C++ does not allow co_await inside a catch
    // handler, and the proxy still has to be closed with one.
    std::exception_ptr failure;
    std::optional<HostedHttpResponse> response;
    if (!co_await settleWithin(request, timeLimit, m_time.timerSource())) {
        if (!token.isCancelled()) {
            token.cancel(QStringLiteral("Hosted candidate timed out."));
        }
        // Taking the client along keeps it alive until the cancelled request has settled, as that
        // request still refers to it.
        releaseLateResponse(request, client);
        failure = std::make_exception_ptr(TimeoutError("Hosted candidate timed out."));
    } else {
        try {
            response = co_await request;
            // A 502 without a tunnel cannot come from the target site, so it is the local proxy
            // saying that it did not reach the server. It becomes a connect failure, which lets
            // the next candidate be tried, even for a POST. A 502 through an established tunnel is
            // the site's own answer and is returned as it is.
            if (response->statusCode == 502 && !proxy->tunnelEstablished()) {
                releaseHostedResponseBodyLease(*response);
                response.reset();
                throw stageError(HostedFallbackErrorStage::connect);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Read before the shutdown below, so that closing the proxy cannot affect how the failure is
    // classed.
    const bool established = proxy->tunnelEstablished();
    client->close();
    co_await proxy->close();
    if (!failure) {
        co_return std::move(*response);
    }
    std::optional<HostedFallbackTransportException> fallbackError;
    std::optional<HttpClientError> httpError;
    std::optional<SocketError> socketError;
    std::optional<TimeoutError> timeoutError;
    if (errorAs(failure, fallbackError)) {
        std::rethrow_exception(failure);
    }
    if (const auto* e = errorAs(failure, httpError)) {
        // Cancellation keeps its own type, because requestUri stops on it instead of trying the
        // next candidate, and raceFailureStage ignores it.
        if (e->kind() == HttpErrorKind::cancel) {
            std::rethrow_exception(failure);
        }
        throw stageError(localFallbackErrorStage(*e, established));
    }
    if (errorAs(failure, socketError) || errorAs(failure, timeoutError)) {
        throw stageError(established ? HostedFallbackErrorStage::receive
                                     : HostedFallbackErrorStage::connect);
    }
    throw stageError(established ? HostedFallbackErrorStage::response
                                 : HostedFallbackErrorStage::connect);
}

// ---- requestUri

QCoro::Task<HostedHttpResponse> BuiltinSsHostedRequestFallback::requestUri(
    QUrl url, HostedHttpOptions options, std::optional<QByteArray> data,
    HostedResponseSizeLimit responseSizeLimit, HostedResponseValidator responseValidator) {
    validateFallbackUri(url);
    // One deadline covers resolving and all candidates together, so a longer list gives each
    // candidate less time instead of making the call last longer.
    const milliseconds deadline = m_time.current() + kOverallTimeout;
    const QString method =
        options.method.value_or(data ? QStringLiteral("POST") : QStringLiteral("GET"))
            .trimmed()
            .toUpper();
    // A rejected response leads to the same request on another server, so a validator is refused
    // for methods that could then take effect twice. Passing data without a method counts as POST
    // and is refused too.
    if (responseValidator && !isIdempotent(method)) {
        throw ArgumentError(
            QStringLiteral("options.method: Response validation retries are allowed only for "
                           "GET/HEAD. (%1)")
                .arg(method));
    }
    const auto self = shared_from_this();
    const QStringList candidates = co_await resolveCandidates(false, deadline);
    std::exception_ptr lastError;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QString& candidate = candidates[i];
        std::exception_ptr failure;
        try {
            const milliseconds limit = fairCandidateTimeout(deadline, int(candidates.size() - i));
            HostedCancelToken token;
            HostedHttpResponse response = co_await requestConfiguredCandidate(
                candidate, url, token, data, byteLimit(responseSizeLimit), options, limit, {});
            if (responseValidator) {
                // A validator that throws leaves this value in place, so its response counts as
                // rejected and the next candidate is tried.
                HostedFallbackResponseDecision decision =
                    HostedFallbackResponseDecision::retryCandidate;
                try {
                    decision = co_await responseValidator(response);
                } catch (...) {
                }
                if (decision == HostedFallbackResponseDecision::retryCandidate) {
                    recordCandidateFailure(candidate);
                    lastError =
                        std::make_exception_ptr(stageError(HostedFallbackErrorStage::response));
                    continue;
                }
            }
            recordCandidateSuccess(candidate);
            co_return response;
        } catch (...) {
            failure = std::current_exception();
        }
        std::optional<HostedFallbackTransportException> fallbackError;
        std::optional<HttpClientError> httpError;
        std::optional<SocketError> socketError;
        std::optional<TimeoutError> timeoutError;
        const bool post = method == QLatin1String("POST");
        const bool idempotent = isIdempotent(method);
        // Cancellation is checked before the failure is recorded, so that a server does not start
        // cooling because the request was stopped.
        if (const auto* e = errorAs(failure, httpError); e && e->kind() == HttpErrorKind::cancel) {
            std::rethrow_exception(failure);
        }
        recordCandidateFailure(candidate);
        if (const auto* e = errorAs(failure, fallbackError)) {
            // A connect failure means that the request did not get through the tunnel, so a POST
            // may be repeated as well as GET and HEAD. After that the site may already have acted
            // on it: a POST that times out before the tunnel stands moves on to the next
            // candidate, while one that times out waiting for the answer fails at once. Other
            // methods are not repeated at all.
            const bool retry =
                e->stage() == HostedFallbackErrorStage::connect ? (idempotent || post) : idempotent;
            if (!retry) {
                std::rethrow_exception(failure);
            }
            lastError = failure;
        } else if (errorAs(failure, httpError)) {
            if (!idempotent) {
                throw stageError(HostedFallbackErrorStage::response);
            }
            lastError = std::make_exception_ptr(stageError(HostedFallbackErrorStage::response));
        } else if (errorAs(failure, socketError) || errorAs(failure, timeoutError)) {
            if (!idempotent && !post) {
                throw stageError(HostedFallbackErrorStage::connect);
            }
            lastError = std::make_exception_ptr(stageError(HostedFallbackErrorStage::connect));
        } else {
            if (!idempotent) {
                throw stageError(HostedFallbackErrorStage::response);
            }
            lastError = std::make_exception_ptr(stageError(HostedFallbackErrorStage::response));
        }
    }
    // Holds the failure of the last candidate tried. The configured host is last in the list, so
    // when all fail the caller sees the reason for that host.
    if (lastError) {
        std::rethrow_exception(lastError);
    }
    throw stageError(HostedFallbackErrorStage::connect);
}

// ---- read race

std::optional<HostedFallbackErrorStage>
BuiltinSsHostedRequestFallback::raceFailureStage(std::exception_ptr error) {
    // Reduces an attempt's failure to a stage for the race's final error. None means cancelled:
    // such an attempt adds no stage and its server does not start cooling, which keeps losing a
    // race from being held against it.
    std::optional<HostedFallbackTransportException> fallbackError;
    std::optional<HttpClientError> httpError;
    std::optional<SocketError> socketError;
    std::optional<TimeoutError> timeoutError;
    if (const auto* e = errorAs(error, httpError)) {
        if (e->kind() == HttpErrorKind::cancel) {
            return std::nullopt;
        }
        // A wrapped cause is looked at before the client's own kind, since it is more exact: a
        // client error that wraps a tls stage reports tls, whatever its kind is.
        if (e->inner()) {
            if (const auto* inner = errorAs(e->inner(), fallbackError)) {
                return inner->stage();
            }
            if (errorAs(e->inner(), socketError) || errorAs(e->inner(), timeoutError)) {
                return HostedFallbackErrorStage::connect;
            }
        }
        switch (e->kind()) {
        case HttpErrorKind::connectionTimeout:
        case HttpErrorKind::connectionError:
            return HostedFallbackErrorStage::connect;
        case HttpErrorKind::sendTimeout:
            return HostedFallbackErrorStage::send;
        case HttpErrorKind::receiveTimeout:
            return HostedFallbackErrorStage::receive;
        case HttpErrorKind::badCertificate:
            return HostedFallbackErrorStage::tls;
        case HttpErrorKind::badResponse:
            return HostedFallbackErrorStage::response;
        default:
            return HostedFallbackErrorStage::unknown;
        }
    }
    if (const auto* e = errorAs(error, fallbackError)) {
        return e->stage();
    }
    if (errorAs(error, socketError) || errorAs(error, timeoutError)) {
        return HostedFallbackErrorStage::connect;
    }
    return HostedFallbackErrorStage::unknown;
}

// Shared by runRace and one observe() per attempt. result is completed once, by the first accepted
// response or by the last failure; settled follows when every observer is done. The attempts must
// not be added to or removed after the observers start, because they hold references into the
// vector.
struct BuiltinSsHostedRequestFallback::RaceState {
    struct Attempt {
        HostedSelectedRoute route;
        std::optional<QString> server;
        Completer<HostedHttpResponse> response;
        std::function<void()> cancel;
    };
    std::vector<Attempt> attempts;
    std::shared_ptr<HostedResponseBodyGate> gate;
    HostedResponseValidator validator;
    milliseconds deadline{0};
    Completer<std::optional<HostedRacedResponse>> result;
    Completer<void> settled;
    // Holds back the observers' judgement until runRace has set everything up, even for attempts
    // that ended at once.
    Completer<void> started;
    // Completed when a winner is found or the race is cancelled; it also wakes observers that are
    // waiting for a validator.
    Completer<void> stop;
    // Attempts that can still produce a result. It is counted down only while result is open,
    // whereas settledCount counts every observer to the end.
    size_t pending = 0;
    size_t settledCount = 0;
    std::set<HostedFallbackErrorStage> stages;
    bool rejected = false;
    std::optional<size_t> winner;
    std::exception_ptr error;

    void cancelAttempt(size_t index) {
        try {
            if (attempts[index].cancel) {
                attempts[index].cancel();
            }
        } catch (...) {
        }
    }
    // Ends the race from outside. It leaves result open: the cancelled attempts settle one by one,
    // and the last of them completes it with none, after which runRace reports the cancellation.
    void requestStop() {
        if (stop.isCompleted()) {
            return;
        }
        stop.complete();
        gate->cancelPending();
        for (size_t i = 0; i < attempts.size(); ++i) {
            if (!winner || *winner != i) {
                cancelAttempt(i);
            }
        }
    }
};

QCoro::Task<HostedRacedResponse> BuiltinSsHostedRequestFallback::raceReadUri(
    QUrl url, HostedDirectStarter directStarter, HostedHttpOptions options,
    HostedResponseValidator validator, std::optional<HostedRaceCancellation> cancellation,
    HostedResponseSizeLimit responseSizeLimit) {
    const auto self = shared_from_this();
    // Entered before the try block, so leave() runs only for a slot that was really taken. The
    // wait here does not use up the race's time, since runRace sets its deadline afterwards.
    co_await readRaceGate().enter();
    try {
        HostedRacedResponse response = co_await runRace(url, directStarter, options, validator,
                                                        cancellation, responseSizeLimit);
        readRaceGate().leave();
        co_return response;
    } catch (...) {
        readRaceGate().leave();
        throw;
    }
}

QCoro::Task<HostedRacedResponse> BuiltinSsHostedRequestFallback::runRace(
    QUrl url, HostedDirectStarter directStarter, HostedHttpOptions options,
    HostedResponseValidator validator, std::optional<HostedRaceCancellation> cancellation,
    HostedResponseSizeLimit responseSizeLimit) {
    // Catches a race that was cancelled while it waited for its slot, before any candidate is
    // resolved or contacted.
    if (cancellation && cancellation->isCancelled()) {
        throw HostedRacedRequestException(HostedFallbackErrorStage::unknown);
    }
    validateFallbackUri(url);
    const QString method = options.method.value_or(QStringLiteral("GET")).trimmed().toUpper();
    if (!isIdempotent(method)) {
        throw ArgumentError(
            QStringLiteral("options.method: Hosted route races are allowed only for GET/HEAD. (%1)")
                .arg(method));
    }
    const milliseconds deadline = m_time.current() + kOverallTimeout;
    // Cooling servers take part as well: the attempts run side by side, so a bad one does not
    // delay the others.
    const QStringList candidates = co_await resolveCandidates(true, deadline);

    auto race = std::make_shared<RaceState>();
    race->gate = HostedResponseBodyGate::create();
    race->validator = validator;
    race->deadline = deadline;
    const qint64 limit = byteLimit(responseSizeLimit);
    for (const QString& candidate : candidates) {
        RaceState::Attempt attempt{HostedBuiltinSelectedRoute{candidate}, candidate, {}, {}};
        const milliseconds left = deadline - m_time.current();
        // An attempt that can no longer start is still added, already failed, so that the counts
        // match the number of attempts and the race can finish.
        if (left <= milliseconds(0)) {
            attempt.response.completeError(
                std::make_exception_ptr(stageError(HostedFallbackErrorStage::connect)));
        } else {
            HostedCancelToken token;
            try {
                attempt.response = startTask(
                    requestConfiguredCandidate(candidate, url, token, std::nullopt, limit, options,
                                               std::min(left, kConnectTimeout), race->gate));
            } catch (...) {
                attempt.response = Completer<HostedHttpResponse>();
                attempt.response.completeError(std::current_exception());
            }
            attempt.cancel = [token]() mutable {
                if (!token.isCancelled()) {
                    token.cancel(QStringLiteral("Hosted route race lost."));
                }
            };
        }
        race->attempts.push_back(std::move(attempt));
    }
    {
        RaceState::Attempt direct{HostedDirectSelectedRoute{}, std::nullopt, {}, {}};
        try {
            HostedCancelableRequest request = directStarter(limit, race->gate);
            direct.response = request.response();
            direct.cancel = [request]() mutable { request.cancel(); };
        } catch (...) {
            direct.response = Completer<HostedHttpResponse>();
            direct.response.completeError(std::current_exception());
        }
        race->attempts.push_back(std::move(direct));
    }
    race->pending = race->attempts.size();
    if (cancellation) {
        // The cancellation object may outlive the race and keeps its callbacks, so an owning
        // pointer here would keep the race and its responses in memory. If cancellation came while
        // candidates were being resolved, the callback runs right here, which is why the attempts
        // and pending are set first.
        std::weak_ptr<RaceState> weakRace = race;
        cancellation->onCancel([weakRace] {
            if (const auto live = weakRace.lock()) {
                live->requestStop();
            }
        });
    }
    for (size_t i = 0; i < race->attempts.size(); ++i) {
        observe(race, i);
    }
    // One turn of the event loop before anything is judged.
    Completer<void> turn;
    QMetaObject::invokeMethod(
        qApp, [turn]() mutable { turn.complete(); }, Qt::QueuedConnection);
    co_await turn;
    race->started.complete();

    const std::optional<HostedRacedResponse> accepted = co_await race->result;
    // Waits for the losers too, so that their responses have been released or handed to
    // releaseLateResponse before the race's slot in the gate is given back.
    co_await race->settled;
    if (!accepted) {
        if (cancellation && cancellation->isCancelled()) {
            throw HostedRacedRequestException(HostedFallbackErrorStage::unknown);
        }
        std::rethrow_exception(race->error);
    }
    co_return *accepted;
}

// Follows one attempt from start to verdict. It waits for the response within the deadline, has
// the validator judge it, and then either wins, rejects or records a failure. Every path that
// follows race->started must call finish() once, or runRace would wait for settled forever.
QCoro::Task<void> BuiltinSsHostedRequestFallback::observe(std::shared_ptr<RaceState> race,
                                                          size_t index) {
    const auto self = shared_from_this();
    auto& attempt = race->attempts[index];
    TimerSource& timers = m_time.timerSource();
    std::optional<HostedHttpResponse> response;
    std::exception_ptr failure;
    bool givenUp = false;
    const milliseconds left = race->deadline - m_time.current();
    if (left <= milliseconds(0)) {
        givenUp = true;
        race->cancelAttempt(index);
        failure = std::make_exception_ptr(stageError(HostedFallbackErrorStage::connect));
    } else if (!co_await settleWithin(attempt.response, std::min(left, kOverallTimeout), timers)) {
        givenUp = true;
        race->cancelAttempt(index);
        failure = std::make_exception_ptr(TimeoutError("Hosted route race timed out."));
    } else {
        try {
            response = co_await attempt.response;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (givenUp) {
        // Passing the race along keeps it, and the body gate it owns, alive until the abandoned
        // request settles.
        releaseLateResponse(attempt.response, race);
    }
    co_await race->started;

    auto finish = [&] {
        if (!race->result.isCompleted()) {
            // Reached by the last attempt without a winner. A rejected response outranks the rest;
            // otherwise the error names the stage that got furthest, so one attempt failing at
            // connect and another at tls gives tls. With no stage recorded it is connect.
            if (--race->pending == 0) {
                race->error = std::make_exception_ptr(HostedRacedRequestException(
                    race->rejected ? HostedFallbackErrorStage::response : [&] {
                        for (const auto stage :
                             {HostedFallbackErrorStage::response, HostedFallbackErrorStage::receive,
                              HostedFallbackErrorStage::send, HostedFallbackErrorStage::tls,
                              HostedFallbackErrorStage::connect,
                              HostedFallbackErrorStage::unknown}) {
                            if (race->stages.contains(stage)) {
                                return stage;
                            }
                        }
                        return HostedFallbackErrorStage::connect;
                    }()));
                race->result.complete(std::nullopt);
            }
        }
        if (++race->settledCount == race->attempts.size()) {
            race->settled.complete();
        }
    };

    if (response) {
        // Another attempt has won or the race was stopped while this one was waiting, so the
        // response is released without asking the validator.
        if (race->result.isCompleted() || race->stop.isCompleted()) {
            releaseHostedResponseBodyLease(*response);
            finish();
            co_return;
        }
        HostedFallbackResponseDecision decision = HostedFallbackResponseDecision::retryCandidate;
        const milliseconds timeLeft = race->deadline - m_time.current();
        bool decided = false;
        if (timeLeft > milliseconds(0)) {
            Completer<HostedFallbackResponseDecision> verdict =
                startTask(race->validator(*response));
            // Completed by whichever comes first: the verdict, the stop signal or the deadline
            // timer. This way a validator that hangs cannot hold up the race.
            Completer<void> either;
            signalWhenSettled(verdict, either);
            signalWhenSettled(race->stop, either);
            const auto timer =
                timers.start(timeLeft, [either]() mutable { either.safeCompleter(); });
            co_await either;
            timers.cancel(timer);
            if (verdict.isCompleted() && !race->stop.isCompleted()) {
                try {
                    decision = co_await verdict;
                    decided = true;
                } catch (...) {
                }
            }
        }
        // The validator threw, ran out of time or was interrupted. Unless the race is already
        // over, this counts as a rejection further down.
        if (!decided) {
            race->cancelAttempt(index);
        }
        // Checked again because the race may have ended while the validator was running; without
        // it a second acceptance would complete result twice.
        if (race->result.isCompleted() || race->stop.isCompleted()) {
            releaseHostedResponseBodyLease(*response);
            finish();
            co_return;
        }
        if (decision == HostedFallbackResponseDecision::accept) {
            if (attempt.server) {
                recordCandidateSuccess(*attempt.server);
            }
            // Ends the wait of attempts still queued at the body gate before the winner's own
            // lease is released, so that no loser takes its place and starts on a body.
            race->gate->cancelPending();
            releaseHostedResponseBodyLease(*response);
            // Set before stop and result are completed, so the winner is known to whatever runs in
            // response to them.
            race->winner = index;
            race->stop.complete();
            race->result.complete(HostedRacedResponse{std::move(*response), attempt.route});
            for (size_t i = 0; i < race->attempts.size(); ++i) {
                if (i != index) {
                    race->cancelAttempt(i);
                }
            }
        } else {
            // Frees the body gate for the remaining attempts, which can still win after this
            // rejection.
            releaseHostedResponseBodyLease(*response);
            race->rejected = true;
            if (attempt.server) {
                recordCandidateFailure(*attempt.server);
            }
        }
        finish();
        co_return;
    }
    // Once there is a winner, failures of the others are mostly the effect of being cancelled, so
    // they neither add a stage nor start a cooling period.
    if (!race->result.isCompleted()) {
        if (const auto stage = raceFailureStage(failure)) {
            race->stages.insert(*stage);
            if (attempt.server) {
                recordCandidateFailure(*attempt.server);
            }
        }
    }
    finish();
}

// ---- factory

const HostedBuiltinProxyRecord&
selectHostedBuiltinProxyRecord(bool remoteLoaded, const HostedBuiltinProxyRecord& remote,
                               const HostedBuiltinProxyRecord& brand) {
    // Returns a reference to one of the arguments, so both must outlive its use. A loaded remote
    // record wins even when it is disabled: passed on to createHostedRequestFallback it gives no
    // fallback at all, not the brand's one.
    return remoteLoaded ? remote : brand;
}

std::shared_ptr<BuiltinSsHostedRequestFallback>
createHostedRequestFallback(const HostedBuiltinProxyRecord& record, HostedTransportTime time) {
    // A null result means that no fallback is configured, so callers have to check for it before
    // use.
    if (!record.enabled) {
        return nullptr;
    }
    return BuiltinSsHostedRequestFallback::create({record.host, record.port, record.password},
                                                  std::move(time));
}

} // namespace app
