#pragma once

// The errors of the hosted routes and the two rules every caller shares: whether a failed direct
// request may be repeated over the built-in route, and the category word of a transport error.

#include "common/base/errors.h"

#include <QString>
#include <exception>
#include <optional>

namespace app {

// A connection could not be made or was lost ("closed", "proxy closed", …).
APP_DECLARE_ERROR(SocketError, Error)
// A wait ran out of time.
APP_DECLARE_ERROR(TimeoutError, Error)

// What went wrong with one HTTP request.
enum class HttpErrorKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,
    cancel,
    connectionError,
    unknown,
};

// An error of the HTTP client: its kind, the status of a response that was refused (bad
// response), and the error underneath when there is one.
class HttpClientError : public Error {
public:
    HttpClientError(HttpErrorKind kind, const QString& message,
                    std::optional<int> statusCode = std::nullopt,
                    std::exception_ptr inner = nullptr)
        : Error(message)
        , m_kind(kind)
        , m_statusCode(statusCode)
        , m_inner(std::move(inner)) {}
    QString typeName() const override { return QStringLiteral("HttpClientError"); }
    HttpErrorKind kind() const { return m_kind; }
    std::optional<int> statusCode() const { return m_statusCode; }
    std::exception_ptr inner() const { return m_inner; }
    // Whether any of the request may have reached the peer (the connection was up) before it
    // failed; a request that changes state is repeated elsewhere only when it may not have.
    bool requestStarted() const { return m_requestStarted; }
    void setRequestStarted(bool started) { m_requestStarted = started; }

private:
    HttpErrorKind m_kind;
    bool m_requestStarted = false;
    std::optional<int> m_statusCode;
    std::exception_ptr m_inner;
};

// How far a hosted route got before it failed, from the path to the answer.
enum class HostedFallbackErrorStage { connect, tls, send, receive, response, unknown };

QString stageName(HostedFallbackErrorStage stage);
// "HostedFallbackErrorStage.<name>".
QString toString(HostedFallbackErrorStage stage);

// A failure of the built-in route or of a read race; it carries only its stage.
class HostedFallbackTransportException : public Error {
public:
    explicit HostedFallbackTransportException(HostedFallbackErrorStage stage)
        : Error(toString(stage))
        , m_stage(stage) {}
    QString typeName() const override { return QStringLiteral("HostedFallbackTransportException"); }
    HostedFallbackErrorStage stage() const { return m_stage; }

private:
    HostedFallbackErrorStage m_stage;
};

// A body over the caller's bound, announced or read: a response-stage failure, told apart so that
// a download can say that what it fetched was too large.
class HostedResponseTooLargeException : public HostedFallbackTransportException {
public:
    explicit HostedResponseTooLargeException(qint64 limit)
        : HostedFallbackTransportException(HostedFallbackErrorStage::response)
        , m_limit(limit) {}
    // The bound in bytes.
    qint64 limit() const { return m_limit; }

private:
    qint64 m_limit;
};

// The failure of a whole read race.
class HostedRacedRequestException : public HostedFallbackTransportException {
public:
    using HostedFallbackTransportException::HostedFallbackTransportException;
    QString typeName() const override { return QStringLiteral("HostedRacedRequestException"); }
};

// A response validator's verdict: take the response, or treat the attempt as failed.
enum class HostedFallbackResponseDecision { accept, retryCandidate };
QString toString(HostedFallbackResponseDecision decision);

// Whether a direct request that failed with error may be repeated over the built-in route.
bool shouldFallbackHostedRequestToBuiltin(std::exception_ptr error, const QString& method);
// Whether a request that failed with error certainly never reached the server: a connection
// that could not be made (refused, unresolved, timed out, refused certificate) before any of the
// request left, or a built-in route that failed while connecting. Only such a failure lets a
// write be sent elsewhere.
bool failedBeforeSendingHostedRequest(std::exception_ptr error);
// The short word for logs and user messages ("stage-connect", "timeout", "cancel", …).
QString hostedTransportErrorCategory(std::exception_ptr error);

} // namespace app
