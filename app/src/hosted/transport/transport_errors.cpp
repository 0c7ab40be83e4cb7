/*
 * Sorts transport failures for the code that decides what to do after one. Each classifier
 * rethrows the given exception_ptr and lets the catch clauses pick the type, then refines by
 * status, kind or stage. One rule tells whether a request may be repeated over the built-in route,
 * a stricter one whether it surely never left, and the last gives a word for the failure. The two
 * rules answer false for types they do not name. The error passed in must not be null.
 */
#include "hosted/transport/transport_errors.h"

namespace app {

QString stageName(HostedFallbackErrorStage stage) {
    switch (stage) {
    case HostedFallbackErrorStage::connect:
        return QStringLiteral("connect");
    case HostedFallbackErrorStage::tls:
        return QStringLiteral("tls");
    case HostedFallbackErrorStage::send:
        return QStringLiteral("send");
    case HostedFallbackErrorStage::receive:
        return QStringLiteral("receive");
    case HostedFallbackErrorStage::response:
        return QStringLiteral("response");
    case HostedFallbackErrorStage::unknown:
        // Shares the return below, so a value outside the enumerators also gets a word.
        break;
    }
    return QStringLiteral("unknown");
}

QString toString(HostedFallbackErrorStage stage) {
    return QStringLiteral("HostedFallbackErrorStage.") + stageName(stage);
}

QString toString(HostedFallbackResponseDecision decision) {
    return decision == HostedFallbackResponseDecision::accept
               ? QStringLiteral("HostedFallbackResponseDecision.accept")
               : QStringLiteral("HostedFallbackResponseDecision.retryCandidate");
}

namespace {

bool isIdempotentMethod(const QString& method) {
    // Trimmed and upper-cased, so " get " counts as GET. Other methods, PUT and DELETE included,
    // are treated as not repeatable.
    const QString m = method.trimmed().toUpper();
    return m == QLatin1String("GET") || m == QLatin1String("HEAD");
}

template <class E>
bool holds(const std::exception_ptr& error) {
    // An HttpClientError may carry no inner error, and rethrowing a null pointer is undefined.
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

bool shouldFallbackHostedRequestToBuiltin(std::exception_ptr error, const QString& method) {
    try {
        std::rethrow_exception(error);
    } catch (const SocketError&) {
        return true;
    } catch (const TimeoutError&) {
        return true;
    } catch (const HttpClientError& e) {
        // A status means the server answered, so it decides alone, whatever the kind. A GET with
        // 503 may be repeated; a POST with 503 or a GET with 404 may not.
        if (e.statusCode()) {
            return isIdempotentMethod(method) && *e.statusCode() >= 500 && *e.statusCode() <= 599;
        }
        switch (e.kind()) {
        case HttpErrorKind::connectionTimeout:
        case HttpErrorKind::connectionError:
            return true;
        case HttpErrorKind::unknown:
            // The kind says nothing here, so the error underneath decides; without one the answer
            // is no.
            return holds<SocketError>(e.inner()) || holds<TimeoutError>(e.inner());
        case HttpErrorKind::receiveTimeout:
            // The server may have acted on the request before the answer failed to arrive, so only
            // reads are repeated.
            return isIdempotentMethod(method);
        case HttpErrorKind::sendTimeout:
        case HttpErrorKind::badCertificate:
        case HttpErrorKind::badResponse:
        case HttpErrorKind::cancel:
            // A refused certificate or a cancelled request must not lead to a second attempt on
            // another route.
            return false;
        }
        return false;
    } catch (...) {
        return false;
    }
}

// Stricter than the fallback rule: a plain SocketError or TimeoutError answers false here, because
// it does not tell how far the request got.
bool failedBeforeSendingHostedRequest(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const HostedFallbackTransportException& e) {
        // The request is sent only after these two stages. Derived types are caught here as well,
        // so a body over its limit, which has the response stage, answers false.
        return e.stage() == HostedFallbackErrorStage::connect ||
               e.stage() == HostedFallbackErrorStage::tls;
    } catch (const HttpClientError& e) {
        // Checked before the kind, since a connectionError can also mean a connection lost after
        // part of the request went out.
        if (e.statusCode() || e.requestStarted()) {
            return false;
        }
        switch (e.kind()) {
        case HttpErrorKind::connectionTimeout:
        case HttpErrorKind::badCertificate:
            return true;
        case HttpErrorKind::connectionError:
            return true;
        default:
            return false;
        }
    } catch (...) {
        return false;
    }
}

QString hostedTransportErrorCategory(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const HostedFallbackTransportException& e) {
        // Gives "stage-tls" for a TLS failure, and "stage-response" for a body that was too large.
        return QStringLiteral("stage-") + stageName(e.stage());
    } catch (const TimeoutError&) {
        return QStringLiteral("timeout");
    } catch (const SocketError&) {
        // The same word as for an HttpClientError of kind connectionError, so the two cannot be
        // told apart by category.
        return QStringLiteral("connect");
    } catch (const HttpClientError& e) {
        switch (e.kind()) {
        case HttpErrorKind::connectionTimeout:
            return QStringLiteral("connect-timeout");
        case HttpErrorKind::sendTimeout:
            return QStringLiteral("send-timeout");
        case HttpErrorKind::receiveTimeout:
            return QStringLiteral("receive-timeout");
        case HttpErrorKind::badCertificate:
            return QStringLiteral("certificate");
        case HttpErrorKind::badResponse:
            return QStringLiteral("http");
        case HttpErrorKind::cancel:
            return QStringLiteral("cancel");
        case HttpErrorKind::connectionError:
            return QStringLiteral("connect");
        case HttpErrorKind::unknown:
            return QStringLiteral("transport");
        }
        return QStringLiteral("transport");
    } catch (...) {
        // Types not listed above share this word with HTTP errors of unknown kind.
        return QStringLiteral("transport");
    }
}

} // namespace app
