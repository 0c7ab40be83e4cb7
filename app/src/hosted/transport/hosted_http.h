#pragma once

// The HTTP client of the hosted routes on Qt Network: per-client time limits and proxy, requests
// cancelled through a token, and responses read against a byte limit, optionally through a
// race's body gate.

#include "common/async/completer.h"
#include "common/data/json.h"
#include "hosted/transport/transport_errors.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkProxy>
#include <QString>
#include <QUrl>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QNetworkAccessManager;

namespace app {

class TimerSource;

// The clock and timers of the hosted routes; tests hand in a manual pair.
struct HostedTransportTime {
    TimerSource* timers = nullptr;                  // the event loop's when null
    std::function<std::chrono::milliseconds()> now; // a steady clock when empty
    TimerSource& timerSource() const;
    std::chrono::milliseconds current() const;
};

// Cancels the requests it is handed to; the first cancel() wins and keeps its reason.
class HostedCancelToken {
public:
    HostedCancelToken();
    void cancel(const QString& reason = QStringLiteral("cancelled"));
    bool isCancelled() const;
    QString reason() const;
    // The error a request cancelled by this token ends with.
    HttpClientError error() const;
    // Runs callback at cancellation (at once when already cancelled); the id removes it.
    int onCancel(std::function<void()> callback);
    void removeCallback(int id);
    // Copies share one state: whether two tokens are the same token.
    bool sameAs(const HostedCancelToken& other) const { return m_state == other.m_state; }

private:
    struct State;
    std::shared_ptr<State> m_state;
};

enum class HostedResponseType { json, plain, bytes, stream };

enum class HostedResponseSizeLimit { controlPlane, subscription };
qint64 byteLimit(HostedResponseSizeLimit limit);
// "HostedResponseSizeLimit.<name>".
QString toString(HostedResponseSizeLimit limit);
inline constexpr qint64 kHostedMaximumResponseBytes = 20 * 1024 * 1024;

struct HostedHttpOptions {
    std::optional<QString> method;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<HostedResponseType> responseType; // JSON when absent
    // Which statuses are a response rather than a bad-response error; 2xx when empty.
    std::function<bool(int)> validateStatus;
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // The whole request, from sending to the last byte of the body: a peer that keeps each wait
    // short (a byte a second) cannot hold it longer. kHostedWholeRequestLimit when absent.
    std::optional<std::chrono::milliseconds> totalTimeout;
};

inline constexpr std::chrono::milliseconds kHostedWholeRequestLimit{180'000};

class HostedResponseBodyGate;

// A lease on one of a race's two body slots; released once, by whoever is done with the body.
class HostedResponseBodyLease {
public:
    explicit HostedResponseBodyLease(std::weak_ptr<HostedResponseBodyGate> gate);
    void release();
    bool released() const { return m_released; }

private:
    std::weak_ptr<HostedResponseBodyGate> m_gate;
    bool m_released = false;
};

struct HostedHttpResponse {
    int statusCode = 0;
    QString statusMessage;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Bytes, text or a parsed JSON value, as the response type asked.
    std::variant<QByteArray, QString, Json> data;
    // The body lease of a race, until the race has judged the response.
    std::shared_ptr<HostedResponseBodyLease> bodyLease;

    QByteArray header(const QByteArray& name) const;
};

// Releases the lease a response carries, if any.
void releaseHostedResponseBodyLease(HostedHttpResponse& response);

// Lets only two bodies of one race be read or judged at a time; the rest wait in order.
class HostedResponseBodyGate : public std::enable_shared_from_this<HostedResponseBodyGate> {
public:
    static std::shared_ptr<HostedResponseBodyGate> create();
    QCoro::Task<std::shared_ptr<HostedResponseBodyLease>> acquire(HostedCancelToken token);
    // Closes the gate and fails every waiter with stage response; only the first call acts.
    void cancelPending();
    int active() const { return m_active; }
    size_t waiting() const { return m_waiters.size(); }

    static constexpr int kLimit = 2;

private:
    friend class HostedResponseBodyLease;
    HostedResponseBodyGate() = default;
    void release();

    struct Waiter {
        Completer<std::shared_ptr<HostedResponseBodyLease>> done;
    };
    std::deque<std::shared_ptr<Waiter>> m_waiters;
    int m_active = 0;
    bool m_closed = false;
};

// One HTTP client: base options, a fixed proxy and its own connections.
class HostedHttpClient {
public:
    HostedHttpClient(HostedHttpOptions base, QNetworkProxy proxy, HostedTransportTime time = {});
    ~HostedHttpClient();
    HostedHttpClient(const HostedHttpClient&) = delete;
    HostedHttpClient& operator=(const HostedHttpClient&) = delete;

    const HostedHttpOptions& baseOptions() const { return m_base; }
    const HostedTransportTime& time() const { return m_time; }
    QNetworkAccessManager& network();
    // Drops every connection at once; requests in flight fail with a cancellation.
    void close();
    bool isClosed() const { return m_closed; }

private:
    HostedHttpOptions m_base;
    QNetworkProxy m_proxy;
    HostedTransportTime m_time;
    std::unique_ptr<QNetworkAccessManager> m_network;
    bool m_closed = false;
};

// A client that connects directly, whatever the application-wide proxy rule says.
std::unique_ptr<HostedHttpClient> createHostedDirectHttpClient(HostedHttpOptions options,
                                                               HostedTransportTime time = {});

// Sends one request and reads its body against maximumBytes (0 to 20 MiB, else ArgumentError
// "maximumBytes"): an announced or actual body above the limit fails with stage response before
// more is kept. With a gate, the body is read under a lease that the response carries on.
QCoro::Task<HostedHttpResponse>
requestHostedBoundedResponse(HostedHttpClient& client, QUrl url, std::optional<QByteArray> data,
                             qint64 maximumBytes, HostedHttpOptions options,
                             HostedCancelToken cancelToken = {},
                             std::shared_ptr<HostedResponseBodyGate> bodyGate = {});

// The body as the caller asked for it: bytes, text (malformed UTF-8 replaced) or, for JSON with
// a JSON content type and a non-blank text, the parsed value (the text when it does not parse).
std::variant<QByteArray, QString, Json> decodeHostedBoundedPayload(const QByteArray& bytes,
                                                                   HostedResponseType type,
                                                                   const QByteArray& contentType);

// A request that a race can cancel.
class HostedCancelableRequest {
public:
    HostedCancelableRequest(std::shared_ptr<Completer<HostedHttpResponse>> response,
                            std::function<void()> cancelAction);
    Completer<HostedHttpResponse>& response() { return *m_response; }
    // Only the first call acts.
    void cancel();
    bool isCancelled() const { return *m_cancelled; }

private:
    std::shared_ptr<Completer<HostedHttpResponse>> m_response;
    std::function<void()> m_cancelAction;
    std::shared_ptr<bool> m_cancelled;
};

// Starts a direct request at once on a fresh direct client with the given client's base options.
HostedCancelableRequest
startHostedBoundedDirectRequest(const HostedHttpClient& client, QUrl url, qint64 maximumBytes,
                                HostedHttpOptions options,
                                std::shared_ptr<HostedResponseBodyGate> bodyGate = {},
                                std::optional<QByteArray> data = std::nullopt);

} // namespace app
