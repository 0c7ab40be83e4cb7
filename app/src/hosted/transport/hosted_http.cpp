/*
 * Sends one HTTP request, reads its answer against a byte limit and gives back the decoded payload
 * or a typed error. A client creates its network manager on first use; the request coroutine sends
 * through it and sleeps until the reply watch reports a change, a cancellation or a timeout. A
 * cancel token, shared by all its copies, ends the waits, and a body gate bounds how many bodies
 * are read at once. Closing a client aborts its replies at once but delays the clean-up of the
 * manager, which could block the event loop.
 */
#include "hosted/transport/hosted_http.h"

#include "common/async/timer_source.h"
#include "common/base/bounded_reply.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <map>

namespace app {

TimerSource& HostedTransportTime::timerSource() const {
    return timers != nullptr ? *timers : systemTimerSource();
}

// The default clock is steady, so changes of the system time don't move it. Its values have no
// calendar meaning; only differences between them do.
std::chrono::milliseconds HostedTransportTime::current() const {
    if (now) {
        return now();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

// ---- cancel token

struct HostedCancelToken::State {
    bool cancelled = false;
    QString reason;
    // The first callback gets id 1, which leaves 0 free for "nothing registered".
    int lastId = 0;
    std::map<int, std::function<void()>> callbacks;
};

HostedCancelToken::HostedCancelToken()
    : m_state(std::make_shared<State>()) {}

// Only the first call counts: a later one neither changes the reason nor runs callbacks again. The
// flag and the reason are set before the callbacks run, so each callback already sees the token as
// cancelled.
void HostedCancelToken::cancel(const QString& reason) {
    if (m_state->cancelled) {
        return;
    }
    m_state->cancelled = true;
    m_state->reason = reason;
    // A callback may drop the last token; this copy keeps the state alive until the loop ends. The
    // callbacks are moved out first because they may add or remove callbacks, which would disturb
    // a loop over the shared map.
    const auto state = m_state;
    auto callbacks = std::move(state->callbacks);
    state->callbacks.clear();
    for (auto& [id, callback] : callbacks) {
        callback();
    }
}

bool HostedCancelToken::isCancelled() const {
    return m_state->cancelled;
}
QString HostedCancelToken::reason() const {
    return m_state->reason;
}

HttpClientError HostedCancelToken::error() const {
    return HttpClientError(HttpErrorKind::cancel, m_state->reason);
}

// On a token already cancelled the callback runs inside this call, so the caller must have
// everything it uses ready. The returned 0 matches no entry and can be passed to removeCallback()
// without effect.
int HostedCancelToken::onCancel(std::function<void()> callback) {
    if (m_state->cancelled) {
        callback();
        return 0;
    }
    const int id = ++m_state->lastId;
    m_state->callbacks.emplace(id, std::move(callback));
    return id;
}

void HostedCancelToken::removeCallback(int id) {
    m_state->callbacks.erase(id);
}

// ---- limits

qint64 byteLimit(HostedResponseSizeLimit limit) {
    // In bytes: 20971520 for a subscription, 2097152 for the control plane.
    return limit == HostedResponseSizeLimit::subscription ? 20 * 1024 * 1024 : 2 * 1024 * 1024;
}

QString toString(HostedResponseSizeLimit limit) {
    return limit == HostedResponseSizeLimit::subscription
               ? QStringLiteral("HostedResponseSizeLimit.subscription")
               : QStringLiteral("HostedResponseSizeLimit.controlPlane");
}

// ---- body gate

HostedResponseBodyLease::HostedResponseBodyLease(std::weak_ptr<HostedResponseBodyGate> gate)
    : m_gate(std::move(gate)) {}

// Gives the slot back once. Without the flag a second call would free a slot that another reader
// holds. A lease that outlives its gate has nothing to give back.
void HostedResponseBodyLease::release() {
    if (m_released) {
        return;
    }
    m_released = true;
    if (const auto gate = m_gate.lock()) {
        gate->release();
    }
}

std::shared_ptr<HostedResponseBodyGate> HostedResponseBodyGate::create() {
    // The gate has to be owned by a shared_ptr, because acquire() and release() hand out
    // weak_from_this().
    return std::shared_ptr<HostedResponseBodyGate>(new HostedResponseBodyGate());
}

QCoro::Task<std::shared_ptr<HostedResponseBodyLease>>
HostedResponseBodyGate::acquire(HostedCancelToken token) {
    // Nothing is queued or counted before these two checks, so a refused caller has nothing to
    // return.
    if (m_closed) {
        throw HostedFallbackTransportException(HostedFallbackErrorStage::response);
    }
    if (token.isCancelled()) {
        throw token.error();
    }
    if (m_active < kLimit) {
        ++m_active;
        co_return std::make_shared<HostedResponseBodyLease>(weak_from_this());
    }
    // All slots are taken. The waiter joins the end of the queue, and release() serves the front
    // first.
    auto waiter = std::make_shared<Waiter>();
    m_waiters.push_back(waiter);
    std::weak_ptr<HostedResponseBodyGate> weakGate = weak_from_this();
    // Cancelling takes the waiter out of the queue, so that release() can't pass a slot to someone
    // who has given up. A waiter already served is no longer in the queue and its completer is
    // done, so both steps then do nothing.
    const int callback = token.onCancel([weakGate, waiter, token] {
        if (const auto gate = weakGate.lock()) {
            std::erase(gate->m_waiters, waiter);
        }
        if (!waiter->done.isCompleted()) {
            waiter->done.completeError(std::make_exception_ptr(token.error()));
        }
    });
    std::shared_ptr<HostedResponseBodyLease> lease;
    try {
        lease = co_await waiter->done;
    } catch (...) {
        // The callback holds a copy of the token, whose state holds the callback. Removing it on
        // both ways out breaks that circle.
        token.removeCallback(callback);
        throw;
    }
    token.removeCallback(callback);
    // The gate may have closed or the token been cancelled between the handing over of the slot
    // and this point. The slot already belongs to this caller, so it must go back before the error
    // is thrown, or it would stay taken.
    if (m_closed || token.isCancelled()) {
        lease->release();
        if (token.isCancelled()) {
            throw token.error();
        }
        throw HostedFallbackTransportException(HostedFallbackErrorStage::response);
    }
    co_return lease;
}

// With a waiter present the slot passes straight on and m_active stays as it is: the leaving
// reader and the new one cancel out. The count falls only when nobody waits or the gate is closed.
void HostedResponseBodyGate::release() {
    if (m_waiters.empty() || m_closed) {
        --m_active;
        return;
    }
    const auto waiter = m_waiters.front();
    m_waiters.pop_front();
    waiter->done.complete(std::make_shared<HostedResponseBodyLease>(weak_from_this()));
}

// Fails the waiters and, through m_closed, every later acquire(). Leases already given out stay
// valid and still count down m_active when released. The flag is set first, so code woken by the
// errors finds the gate closed.
void HostedResponseBodyGate::cancelPending() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    auto waiters = std::move(m_waiters);
    m_waiters.clear();
    for (const auto& waiter : waiters) {
        waiter->done.completeError(std::make_exception_ptr(
            HostedFallbackTransportException(HostedFallbackErrorStage::response)));
    }
}

// Returns the first match, whatever its case. An absent header and one with an empty value both
// give an empty array.
QByteArray HostedHttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

void releaseHostedResponseBodyLease(HostedHttpResponse& response) {
    // The lease is taken out of the response before its release, so a second call finds null and
    // does nothing.
    if (const auto lease = std::exchange(response.bodyLease, nullptr)) {
        lease->release();
    }
}

// ---- client

namespace {

// Qt's HTTP thread reports a finished TLS handshake to the manager's thread by a blocking call,
// and deleting a manager or clearing its connection cache waits up to five seconds for that
// thread: doing either while a handshake is finishing freezes the event loop for that long and
// leaves the thread running past it. A closed client's manager does both from the event loop a
// little later, once the thread has taken the aborts; what is left goes with the application
// object.
constexpr int kRetiredNetworkGraceMs = 1000;

std::vector<QNetworkAccessManager*>& retiredNetworks() {
    // Never destroyed: a process that ends through exit() while the application object still
    // exists (the platform plugin does when the display goes) destroys the process-wide request
    // among the statics, and its clients retire their managers here then.
    static auto* list = new std::vector<QNetworkAccessManager*>;
    return *list;
}

void deleteRetiredNetworks() {
    if (retiredNetworks().empty()) {
        return;
    }
    // Blocking calls already queued by the network threads are answered first; only calls, so
    // that no other late event (a finished background task) reaches an owner already gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // The list is emptied before the deletions, so a retirement timer that still fires finds no
    // entry and leaves the pointer alone.
    for (QNetworkAccessManager* network : std::exchange(retiredNetworks(), {})) {
        delete network;
    }
}

// Whether the application's event loop can still finish the manager's clean-up later.
bool eventLoopOutlives(const QNetworkAccessManager& network) {
    QCoreApplication* app = QCoreApplication::instance();
    // The delayed clean-up runs from a timer on the application object, so the manager and the
    // caller must both belong to the application's thread, and the application must not be
    // shutting down.
    return app && !QCoreApplication::closingDown() && network.thread() == app->thread() &&
           QThread::currentThread() == app->thread();
}

void retireNetwork(std::unique_ptr<QNetworkAccessManager> network) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without a usable event loop the manager is deleted right here, when the parameter goes out
    // of scope, and a wait for the network thread is accepted.
    if (!eventLoopOutlives(*network)) {
        return;
    }
    // Post routines run once, with the application object they were added under.
    static QPointer<QCoreApplication> registeredWith;
    // The pointer turns null when its application object is destroyed, so a later application
    // object registers the routine again, while a second retirement under the same one does not.
    if (registeredWith != app) {
        registeredWith = app;
        qAddPostRoutine(deleteRetiredNetworks);
    }
    std::vector<QNetworkAccessManager*>& list = retiredNetworks();
    QNetworkAccessManager* raw = network.release();
    list.push_back(raw);
    QTimer::singleShot(kRetiredNetworkGraceMs, app, [raw] {
        std::vector<QNetworkAccessManager*>& live = retiredNetworks();
        // The post routine may have deleted the manager already. Being in the list is what proves
        // that the pointer is still valid and owned here.
        const auto it = std::find(live.begin(), live.end(), raw);
        if (it != live.end()) {
            live.erase(it);
            delete raw;
        }
    });
}

// The clients whose manager exists. A process-wide client lives past the application object;
// its network thread must end while the application still exists, or the thread's last work
// (closing its TLS connections) looks for the TLS backend without it.
std::vector<HostedHttpClient*>& liveClients() {
    // Never destroyed: a client held by another static may end after the program's statics.
    static auto* list = new std::vector<HostedHttpClient*>;
    return *list;
}

void endLiveNetworkThreads() {
    // Blocking calls already queued by the network threads are answered first (only calls, as
    // for the retired managers).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // Each listed client already has its manager, so network() creates none here and the list
    // doesn't change during the loop.
    for (HostedHttpClient* client : liveClients()) {
        client->network().clearConnectionCache();
    }
}

} // namespace

HostedHttpClient::HostedHttpClient(HostedHttpOptions base, QNetworkProxy proxy,
                                   HostedTransportTime time)
    : m_base(std::move(base))
    , m_proxy(std::move(proxy))
    , m_time(std::move(time)) {}

// close() comes first, while the manager is still owned, to abort its replies. The client then
// leaves the live list before it gives the manager away, because endLiveNetworkThreads() would
// otherwise call into a destroyed client.
HostedHttpClient::~HostedHttpClient() {
    close();
    if (m_network) {
        std::erase(liveClients(), this);
        retireNetwork(std::move(m_network));
    }
}

// Creates the manager on the first call. Entering the live list belongs to the same step, so a
// client is listed exactly while it owns a manager; the destructor undoes both together.
QNetworkAccessManager& HostedHttpClient::network() {
    if (!m_network) {
        // Post routines run once, with the application object they were added under.
        static QPointer<QCoreApplication> registeredWith;
        if (QCoreApplication* app = QCoreApplication::instance(); app && registeredWith != app) {
            registeredWith = app;
            qAddPostRoutine(endLiveNetworkThreads);
        }
        liveClients().push_back(this);
        m_network = std::make_unique<QNetworkAccessManager>();
        // An explicit proxy: the application-wide rule is never consulted for this client.
        m_network->setProxy(m_proxy);
        // A redirect comes back as an ordinary status, such as 302, and is judged by the status
        // check of the request.
        m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // Replies stay until someone deletes them; the request's clean-up does so.
        m_network->setAutoDeleteReplies(false);
    }
    return *m_network;
}

// Aborts the replies in flight on every call, but arranges the clearing of the connection cache
// only on the first. The manager itself stays until the destructor, so requests woken by the
// aborts can still look at their replies.
void HostedHttpClient::close() {
    if (!m_network) {
        m_closed = true;
        return;
    }
    for (QNetworkReply* reply : m_network->findChildren<QNetworkReply*>()) {
        reply->abort();
    }
    // Clearing the connection cache ends the network thread, with the same wait as a deletion:
    // the idle connections go once the thread has taken the aborts.
    if (!m_closed) {
        QNetworkAccessManager* network = m_network.get();
        if (eventLoopOutlives(*network)) {
            // The manager is the timer's context: if it is deleted before the second has passed,
            // the call is dropped.
            QTimer::singleShot(kRetiredNetworkGraceMs, network,
                               [network] { network->clearConnectionCache(); });
        } else {
            network->clearConnectionCache();
        }
    }
    m_closed = true;
}

std::unique_ptr<HostedHttpClient> createHostedDirectHttpClient(HostedHttpOptions options,
                                                               HostedTransportTime time) {
    return std::make_unique<HostedHttpClient>(
        std::move(options), QNetworkProxy(QNetworkProxy::NoProxy), std::move(time));
}

// ---- one request

namespace {

// What a reply has done so far; every change wakes the request from the event loop.
class ReplyWatch final : public QObject {
public:
    ReplyWatch(QNetworkReply* reply, HostedCancelToken token, TimerSource& timers)
        : m_reply(reply)
        , m_token(std::move(token))
        , m_timers(timers) {
        // Makes a slot that sets one flag and wakes the request.
        auto mark = [this](bool ReplyWatch::*flag) {
            return [this, flag] {
                this->*flag = true;
                poke();
            };
        };
        connect(reply, &QNetworkReply::encrypted, this, [this] {
            connected = true;
            reachedPeer = true;
            poke();
        });
        connect(reply, &QNetworkReply::requestSent, this, [this] {
            connected = true;
            sent = true;
            reachedPeer = true;
            poke();
        });
        // Bytes that moved prove that the peer was reached; a report of 0 does not. The body
        // counts as sent once all of a known total is out: 512 of 1024 is not enough, 1024 of 1024
        // is. Qt reports an unknown total as -1, which never sets the flag here.
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 done, qint64 total) {
            connected = true;
            reachedPeer = reachedPeer || done > 0;
            if (total >= 0 && done >= total) {
                sent = true;
            }
            poke();
        });
        // An answer implies the earlier phases, so their flags are set too, even if their own
        // signals never came. reachedPeer is left as it was.
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            connected = sent = headers = true;
            poke();
        });
        connect(reply, &QNetworkReply::readyRead, this, [this] {
            connected = sent = headers = reachedPeer = true;
            poke();
        });
        connect(reply, &QNetworkReply::finished, this, mark(&ReplyWatch::finished));
        // A failure (a decompression bomb Qt stopped) wakes the request before the reply is done.
        connect(reply, &QNetworkReply::errorOccurred, this, [this] { poke(); });
        // The reply can be deleted with its manager while the request waits. Counting that as
        // finished ends the wait; the request then finds m_reply null.
        connect(reply, &QObject::destroyed, this, mark(&ReplyWatch::finished));
        // Cancelling only wakes the request, which throws the token's error itself at its next
        // check.
        m_cancelCallback = m_token.onCancel([this] { poke(); });
    }
    ~ReplyWatch() override {
        m_token.removeCallback(m_cancelCallback);
        if (m_deadline) {
            m_timers.cancel(*m_deadline);
        }
    }

    // Ends every wait once `limit` has passed from now: expired() tells.
    void setDeadline(std::chrono::milliseconds limit) {
        m_deadline = m_timers.start(limit, [this] {
            // A timer that has fired must not be cancelled again by the destructor.
            m_deadline.reset();
            m_expired = true;
            poke();
        });
    }
    bool expired() const { return m_expired; }

    // Waits for the next change; false when the limit passed first.
    QCoro::Task<bool> wait(std::optional<std::chrono::milliseconds> limit) {
        // Each wait gets a fresh completer. A wake still queued from an earlier change may end the
        // new wait early, so callers test their flags again in a loop.
        m_wake.emplace();
        Completer<void> wake = *m_wake;
        auto timedOut = std::make_shared<bool>(false);
        std::optional<TimerSource::TimerId> timer;
        // No limit, or one of zero or less, starts no timer: then only a change, the token or the
        // overall deadline ends the wait.
        if (limit && limit->count() > 0) {
            timer = m_timers.start(*limit, [wake, timedOut]() mutable {
                // Whichever comes first wins: if a change has already completed the wait, the
                // timer doesn't turn it into a timeout.
                if (!wake.isCompleted()) {
                    *timedOut = true;
                    wake.complete();
                }
            });
        }
        co_await wake;
        if (timer && !*timedOut) {
            m_timers.cancel(*timer);
        }
        co_return !*timedOut;
    }

    QPointer<QNetworkReply> m_reply;
    bool connected = false;
    bool sent = false;
    bool headers = false;
    bool finished = false;
    // Set only by what proves the connection was up: TLS done, request bytes out, answer in.
    bool reachedPeer = false;

private:
    void poke() {
        // Queued, so that the request never resumes inside a signal of the reply, which it may
        // abort. If the watch is destroyed first, Qt drops the pending call.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_wake && !m_wake->isCompleted()) {
                    m_wake->complete();
                }
            },
            Qt::QueuedConnection);
    }

    HostedCancelToken m_token;
    TimerSource& m_timers;
    int m_cancelCallback = 0;
    std::optional<Completer<void>> m_wake;
    std::optional<TimerSource::TimerId> m_deadline;
    bool m_expired = false;
};

// Maps Qt's error to the kinds callers handle. A reply already deleted counts as cancelled. Errors
// of the connection or the proxy also carry a SocketError as their cause.
HttpClientError replyError(QNetworkReply* reply) {
    const QString message = reply ? reply->errorString() : QStringLiteral("closed");
    const auto code = reply ? reply->error() : QNetworkReply::OperationCanceledError;
    switch (code) {
    case QNetworkReply::OperationCanceledError:
        return HttpClientError(HttpErrorKind::cancel, message);
    case QNetworkReply::SslHandshakeFailedError:
        return HttpClientError(HttpErrorKind::badCertificate, message);
    case QNetworkReply::TimeoutError:
        return HttpClientError(HttpErrorKind::receiveTimeout, message);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return HttpClientError(HttpErrorKind::connectionError, message, std::nullopt,
                               std::make_exception_ptr(SocketError(message)));
    default:
        return HttpClientError(HttpErrorKind::unknown, message);
    }
}

// A failure of the reply itself (cut, reset, a decompression bomb Qt stopped), as opposed to the
// error Qt names after an error status that the caller accepted (judged on its own by then).
// Below 400 no error is a status's; from 400 on, Qt's names of statuses are not failures.
bool isReplyFailure(QNetworkReply::NetworkError error, int status) {
    if (error == QNetworkReply::NoError) {
        return false;
    }
    if (status < 400) {
        return true;
    }
    // Qt's codes 201 to 299 and 401 to 499 name error statuses. A 404 with ContentNotFoundError
    // (203) is therefore no failure, while a 404 cut off with RemoteHostClosedError (2) is one.
    const int code = int(error);
    const bool statusName = (code >= 201 && code <= 299) || (code >= 401 && code <= 499) ||
                            error == QNetworkReply::ProtocolInvalidOperationError ||
                            error == QNetworkReply::ProxyAuthenticationRequiredError;
    return !statusName;
}

} // namespace

std::variant<QByteArray, QString, Json> decodeHostedBoundedPayload(const QByteArray& bytes,
                                                                   HostedResponseType type,
                                                                   const QByteArray& contentType) {
    if (type == HostedResponseType::bytes) {
        return bytes;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // JSON is parsed only if the server also declares it, as in "application/problem+json", and
    // the text isn't blank. A JSON request answered with text/html therefore yields text.
    if (type == HostedResponseType::json && contentType.toLower().contains("json") &&
        !text.trimmed().isEmpty()) {
        // Text that is not JSON, or nests past the reader's cap, stays text for the checks.
        if (std::optional<Json> json =
                tryParseJson(std::string_view(bytes.constData(), size_t(bytes.size())))) {
            return std::move(*json);
        }
        return text;
    }
    return text;
}

QCoro::Task<HostedHttpResponse>
requestHostedBoundedResponse(HostedHttpClient& client, QUrl url, std::optional<QByteArray> data,
                             qint64 maximumBytes, HostedHttpOptions options,
                             HostedCancelToken cancelToken,
                             std::shared_ptr<HostedResponseBodyGate> bodyGate) {
    // A limit of 0 is valid and accepts only an empty body.
    if (maximumBytes < 0 || maximumBytes > kHostedMaximumResponseBytes) {
        throw ArgumentError(QStringLiteral("maximumBytes: ") + QString::number(maximumBytes));
    }
    if (cancelToken.isCancelled()) {
        throw cancelToken.error();
    }
    if (client.isClosed()) {
        throw HttpClientError(HttpErrorKind::cancel, QStringLiteral("The client is closed."));
    }
    const HostedHttpOptions& base = client.baseOptions();
    // A body makes POST the default, even an empty one; without a body it is GET.
    const QString method =
        options.method.value_or(data ? QStringLiteral("POST") : QStringLiteral("GET"))
            .trimmed()
            .toUpper();
    const auto connectTimeout =
        options.connectTimeout ? options.connectTimeout : base.connectTimeout;
    const auto sendTimeout = options.sendTimeout ? options.sendTimeout : base.sendTimeout;
    const auto receiveTimeout =
        options.receiveTimeout ? options.receiveTimeout : base.receiveTimeout;
    // The single request's value wins over the client's, as for the other limits, but this one has
    // a last default, so an overall limit always applies.
    const auto totalTimeout =
        options.totalTimeout.value_or(base.totalTimeout.value_or(kHostedWholeRequestLimit));
    const auto validate = options.validateStatus
                              ? options.validateStatus
                              : (base.validateStatus ? base.validateStatus
                                                     : [](int s) { return s >= 200 && s < 300; });
    const HostedResponseType type =
        options.responseType.value_or(base.responseType.value_or(HostedResponseType::json));

    QNetworkRequest request(url);
    for (const auto& [name, value] : base.headers) {
        request.setRawHeader(name, value);
    }
    // These come second because setRawHeader() replaces a header of the same name: the request's
    // own value wins over the client's.
    for (const auto& [name, value] : options.headers) {
        request.setRawHeader(name, value);
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = data
                               ? client.network().sendCustomRequest(request, method.toUtf8(), *data)
                               : client.network().sendCustomRequest(request, method.toUtf8());
    // Qt stops reading from the connection while this much is unread.
    reply->setReadBufferSize(kReplyReadAheadBytes);
    ReplyWatch watch(reply, cancelToken, client.time().timerSource());
    watch.setDeadline(totalTimeout);
    // Declared after the watch and therefore destroyed before it: abort() emits signals at once,
    // and the watch that receives them must still exist. It runs on every way out, so a refused or
    // failed answer stops loading.
    struct Cleanup {
        ReplyWatch& watch;
        ~Cleanup() {
            if (watch.m_reply) {
                watch.m_reply->abort();
                watch.m_reply->deleteLater();
            }
        }
    } cleanup{watch};

    auto checkCancelled = [&] {
        if (cancelToken.isCancelled()) {
            throw cancelToken.error();
        }
    };
    auto checkDeadline = [&](HttpErrorKind kind) {
        if (watch.expired()) {
            throw HttpClientError(kind, QStringLiteral("The request took longer than allowed."));
        }
    };
    // Waits until the flag is set or the reply has finished; a finished reply returns normally and
    // is judged by its status below. The limit starts anew with each wake: with 30 s to send,
    // progress after 20 s moves the end to 50 s. The lambda is a named local because its coroutine
    // uses the captures after each suspension.
    auto phase = [&](bool ReplyWatch::*done, std::optional<std::chrono::milliseconds> limit,
                     HttpErrorKind kind) -> QCoro::Task<void> {
        while (!(watch.*done) && !watch.finished) {
            checkCancelled();
            checkDeadline(kind);
            if (!co_await watch.wait(limit)) {
                // A cancellation that arrived along with the timeout is reported as the
                // cancellation.
                checkCancelled();
                throw HttpClientError(kind, QStringLiteral("The request timed out."));
            }
        }
        checkDeadline(kind);
    };
    QVariant status;
    try {
        co_await phase(&ReplyWatch::connected, connectTimeout, HttpErrorKind::connectionTimeout);
        // An empty body has nothing to send, so this phase is skipped.
        if (data && !data->isEmpty()) {
            co_await phase(&ReplyWatch::sent, sendTimeout, HttpErrorKind::sendTimeout);
        }
        co_await phase(&ReplyWatch::headers, receiveTimeout, HttpErrorKind::receiveTimeout);
        checkCancelled();
        if (!watch.m_reply) {
            throw HttpClientError(HttpErrorKind::cancel, QStringLiteral("The client is closed."));
        }
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A finished reply without a status never got an HTTP answer, so the error is Qt's.
        if (!status.isValid()) {
            throw replyError(reply);
        }
    } catch (HttpClientError& e) {
        // Tells the caller whether the connection was up before the failure. The error is caught
        // by reference, so the rethrow carries the mark.
        e.setRequestStarted(watch.reachedPeer);
        throw;
    }
    HostedHttpResponse response;
    response.statusCode = status.toInt();
    response.statusMessage =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        response.headers.append({name.toLower(), value});
    }
    if (!validate(response.statusCode)) {
        throw HttpClientError(HttpErrorKind::badResponse,
                              QStringLiteral("Bad response status %1").arg(response.statusCode),
                              response.statusCode);
    }
    bool lengthKnown = false;
    const qint64 announced = response.header("content-length").trimmed().toLongLong(&lengthKnown);
    // Refuses an oversized answer before it takes a slot at the gate. With a limit of 2097152, an
    // announced 2097152 passes and 2097153 does not. An absent or unreadable length is left to the
    // count while reading.
    if (lengthKnown && announced > maximumBytes) {
        throw HostedResponseTooLargeException(maximumBytes);
    }
    if (bodyGate) {
        // Taken only after the headers were accepted, so a slow server holds no slot while it has
        // yet to answer. The overall deadline keeps running during the wait and is checked when
        // reading starts.
        response.bodyLease = co_await bodyGate->acquire(cancelToken);
    }
    try {
        QByteArray body;
        for (;;) {
            checkCancelled();
            // The reply may have been deleted during any wait, so the raw pointer is used only
            // after this check, which is repeated in every round.
            if (!watch.m_reply) {
                throw HttpClientError(HttpErrorKind::cancel,
                                      QStringLiteral("The client is closed."));
            }
            checkDeadline(HttpErrorKind::receiveTimeout);
            // The reply's own failure ends the wait at once, whatever it delivered before.
            if (isReplyFailure(reply->error(), response.statusCode)) {
                throw replyError(reply);
            }
            if (reply->bytesAvailable() > 0) {
                // What Qt holds counts with what was read.
                if (body.size() + reply->bytesAvailable() > maximumBytes) {
                    throw HostedResponseTooLargeException(maximumBytes);
                }
                // The size check came before this copy: with 1500000 bytes read and 700000
                // waiting, a limit of 2097152 fails without the second part being added.
                body += reply->readAll();
                continue;
            }
            // Reached only when nothing is left to read, so the last bytes of a finished reply are
            // never lost.
            if (watch.finished || reply->isFinished()) {
                break;
            }
            // This limit restarts with every wake too: it bounds the silence between changes,
            // while the overall deadline bounds the whole body.
            if (!co_await watch.wait(receiveTimeout)) {
                checkCancelled();
                throw HttpClientError(HttpErrorKind::receiveTimeout,
                                      QStringLiteral("The response timed out."));
            }
        }
        response.data = decodeHostedBoundedPayload(body, type, response.header("content-type"));
    } catch (...) {
        // On failure no response reaches the caller, so the slot must be returned here. On success
        // the lease travels inside the response and the caller releases it.
        releaseHostedResponseBodyLease(response);
        throw;
    }
    co_return response;
}

// ---- cancelable direct request

HostedCancelableRequest::HostedCancelableRequest(
    std::shared_ptr<Completer<HostedHttpResponse>> response, std::function<void()> cancelAction)
    : m_response(std::move(response))
    , m_cancelAction(std::move(cancelAction))
    , m_cancelled(std::make_shared<bool>(false)) {}

// The flag is shared between copies, so the action runs at most once for all of them. It is set
// before the action, so a call from within the action returns at once.
void HostedCancelableRequest::cancel() {
    if (*m_cancelled) {
        return;
    }
    *m_cancelled = true;
    if (m_cancelAction) {
        m_cancelAction();
    }
}

namespace {

// Runs detached, so every outcome must end in the result and no exception may leave. The arguments
// are taken by value because the coroutine outlives the call that started it; its shared pointer
// keeps the client alive until the request has ended.
QCoro::Task<void> runDirectRequest(std::shared_ptr<HostedHttpClient> client, QUrl url,
                                   qint64 maximumBytes, HostedHttpOptions options,
                                   std::shared_ptr<HostedResponseBodyGate> bodyGate,
                                   std::optional<QByteArray> data, HostedCancelToken token,
                                   std::shared_ptr<Completer<HostedHttpResponse>> result) {
    try {
        HostedHttpResponse response = co_await requestHostedBoundedResponse(
            *client, url, data, maximumBytes, options, token, bodyGate);
        // The client serves this one request. It is closed before the result is set, so whoever
        // receives the result finds no connection work still open in it.
        client->close();
        result->complete(std::move(response));
    } catch (...) {
        client->close();
        result->completeError(std::current_exception());
    }
}

} // namespace

// Uses the given client only for its base options and time. The request gets its own client
// without a proxy, so cancelling it can't abort other requests of the caller's client.
HostedCancelableRequest startHostedBoundedDirectRequest(
    const HostedHttpClient& client, QUrl url, qint64 maximumBytes, HostedHttpOptions options,
    std::shared_ptr<HostedResponseBodyGate> bodyGate, std::optional<QByteArray> data) {
    std::shared_ptr<HostedHttpClient> direct =
        createHostedDirectHttpClient(client.baseOptions(), client.time());
    HostedCancelToken token;
    auto result = std::make_shared<Completer<HostedHttpResponse>>();
    // A QCoro task starts at once and goes on when its handle is dropped; the outcome arrives
    // through the completer.
    runDirectRequest(direct, std::move(url), maximumBytes, std::move(options), std::move(bodyGate),
                     std::move(data), token, result);
    // The cancel action holds the client weakly, so a kept request handle doesn't prolong the life
    // of a finished client.
    std::weak_ptr<HostedHttpClient> weakClient = direct;
    return HostedCancelableRequest(result, [token, weakClient]() mutable {
        if (!token.isCancelled()) {
            // The token comes before close(): the aborted reply then wakes a request that already
            // counts as cancelled and reports this reason, not the reply's own error.
            token.cancel(QStringLiteral("Hosted route race lost."));
        }
        if (const auto live = weakClient.lock()) {
            live->close();
        }
    });
}

} // namespace app
