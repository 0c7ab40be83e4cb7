/*
 * Carries API calls to a site's gateway as encrypted, signed POST requests and checks the replies
 * the same way. A request wraps the real method, path and fields into an encrypted payload, posts
 * it to a random path, and resends it over the built-in route only if the first attempt failed
 * before anything was sent. decodeResponse then tests shape, time, signature and encryption in
 * that order before it reads the business answer. Failures of transfer and reply surface as
 * GatewayException, and the two classifying functions tell callers whether an error speaks of the
 * endpoint or is the server's final word.
 */
#include "hosted/gateway/gateway_client.h"

#include "common/log/log.h"
#include "l10n/l10n.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>
#include <cstdlib>

namespace app {

namespace {

QString gatewayUnsupportedMethodText() {
    return currentAppLocalizations().hostedGatewayUnsupportedMethod();
}
QString gatewayInvalidPathText() {
    return currentAppLocalizations().hostedGatewayInvalidPath();
}
QString gatewayInvalidRequestDataText() {
    return currentAppLocalizations().hostedGatewayInvalidRequestData();
}
QString gatewayInvalidAddressText() {
    return currentAppLocalizations().hostedGatewayInvalidAddress();
}
QString gatewayUnreachableText() {
    return currentAppLocalizations().hostedGatewayUnreachable();
}
QString gatewayRequestFailedText() {
    return currentAppLocalizations().hostedGatewayRequestFailed();
}
QString gatewayInvalidResponseText() {
    return currentAppLocalizations().hostedGatewayInvalidResponse();
}
QString gatewayRedirectRefusedText() {
    return currentAppLocalizations().hostedGatewayRedirectRefused();
}
QString gatewayResponseTooLargeText() {
    return currentAppLocalizations().hostedGatewayResponseTooLarge();
}
QString gatewayNotEncryptedText() {
    return currentAppLocalizations().hostedGatewayNotEncrypted();
}
QString gatewayBadFormatText() {
    return currentAppLocalizations().hostedGatewayBadFormat();
}
QString gatewayVerificationFailedText() {
    return currentAppLocalizations().hostedGatewayVerificationFailed();
}
QString gatewayBadSignatureText() {
    return currentAppLocalizations().hostedGatewayBadSignature();
}
QString gatewayBadBusinessResponseText() {
    return currentAppLocalizations().hostedGatewayBadBusinessResponse();
}

// The length is given in bytes before encoding: 16 bytes give 22 characters, 48 give 64.
QString randomGatewayText(int bytes) {
    return encodeBase64Url(HostedGatewayCrypto::randomBytes(bytes));
}

bool isGatewayNonce(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{16,128}$"));
    return pattern.match(text).hasMatch();
}

// 64 hex digits are the 32 bytes of the signature; both letter cases pass.
bool isGatewaySignatureText(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-fA-F]{64}$"));
    return pattern.match(text).hasMatch();
}

// The error of a failed transfer: with the reply's status when one came back.
GatewayException gatewayTransportException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientError& e) {
        // An error without a status leaves the try block and ends, like an exception of another
        // type, as unreachable.
        if (e.statusCode()) {
            return GatewayException(gatewayRequestFailedText(), e.statusCode());
        }
    } catch (...) {
    }
    return GatewayException(gatewayUnreachableText());
}

// Only a connection that failed before any of the request could leave qualifies: a call that
// changes state is never repeated once the server may have seen it.
bool qualifiesForBuiltinResend(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientError& e) {
        // The method asked about is the one on the wire, which is POST even when the wrapped call
        // is a GET.
        return !e.requestStarted() && !e.statusCode() &&
               shouldFallbackHostedRequestToBuiltin(error, QStringLiteral("POST"));
    } catch (...) {
        return false;
    }
}

} // namespace

bool isHostedGatewayEndpointUnavailable(const GatewayException& error) {
    // With a 4xx or 5xx status the status alone decides. A 502 that brings an HTML page raises the
    // not-encrypted error but still gives false here, whereas a 404 gives true whatever its text.
    if (const auto status = error.statusCode(); status && *status >= 400 && *status <= 599) {
        return *status == 404 || *status == 405 || *status == 501;
    }
    // Any other error, such as a 200 with a foreign body, is recognised by its text. These must
    // stay the same text functions that the throwing places use, or the match is lost.
    const QString message = error.message();
    return message == gatewayNotEncryptedText() || message == gatewayBadFormatText() ||
           message == gatewayVerificationFailedText();
}

bool isHostedGatewayAuthoritativeError(const GatewayException& error) {
    if (error.authoritative()) {
        return true;
    }
    // Among the 4xx replies all but 404 and 405 count as final: 429 gives true, 404 gives false. A
    // 503 is not final unless the error was flagged when it was thrown.
    if (const auto status = error.statusCode(); status && *status >= 400 && *status <= 499) {
        return !isHostedGatewayEndpointUnavailable(error);
    }
    return false;
}

// What the reply check has to know of its request. The reply's signature and associated data both
// cover the wire path, so it must be kept until the answer is decoded.
struct HostedGatewayClient::Call {
    QString wirePath;
    qint64 responseMaximumBytes = kHostedGatewayDefaultResponseBytes;
};

HostedGatewayClient::HostedGatewayClient(qint64 clockSkewSeconds, const QString& siteKey,
                                         std::shared_ptr<BuiltinSsHostedRequestFallback> fallback,
                                         FallbackFactory fallbackFactory, Clock clock,
                                         HostedTransportTime time)
    : m_crypto(siteKey)
    , m_clockSkewSeconds(clockSkewSeconds)
    , m_fallback(std::move(fallback))
    , m_fallbackFactory(std::move(fallbackFactory))
    , m_clock(std::move(clock)) {
    // Zero is allowed and demands the very same second; the upper end is one day.
    if (clockSkewSeconds < 0 || clockSkewSeconds > 86'400) {
        throw ArgumentError(QStringLiteral("Invalid argument (clockSkewSeconds): ") +
                            QString::number(clockSkewSeconds));
    }
    if (!m_clock) {
        m_clock = [] { return QDateTime::currentSecsSinceEpoch(); };
    }
    HostedHttpOptions base;
    base.connectTimeout = kConnectTimeout;
    base.sendTimeout = kSendTimeout;
    base.receiveTimeout = kReceiveTimeout;
    // The default proxy: the process-wide rule decides, so calls pass the core while it runs.
    m_http = std::make_unique<HostedHttpClient>(base, QNetworkProxy(QNetworkProxy::DefaultProxy),
                                                std::move(time));
}

HostedGatewayClient::~HostedGatewayClient() = default;

// Reduces a caller's path to the form the gateway expects inside the payload: "/api/v1/user/info"
// becomes "user/info" and "api/v1" alone becomes "config". "/api/v1/" leaves nothing over and
// gives none. The limit of 256 characters applies before slashes and prefix are removed.
std::optional<QString> HostedGatewayClient::logicalPath(const QString& path) {
    QString text = path.trimmed();
    if (text.isEmpty() || text.size() > 256) {
        return std::nullopt;
    }
    qsizetype leading = 0;
    while (leading < text.size() && text[leading] == QLatin1Char('/')) {
        ++leading;
    }
    text = text.mid(leading);
    if (text == QLatin1String("api/v1")) {
        return QStringLiteral("config");
    }
    if (text.startsWith(QLatin1String("api/v1/"))) {
        text = text.mid(7);
    }
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// Builds the request URL from a base that may or may not end in an API path. The paths
// "/base/api/v1/", "/base/api" and "/base/newapi" all end up as "/base/newapi/" plus the segment.
// Credentials, a query or a fragment in the base give none.
std::optional<QUrl> HostedGatewayClient::endpoint(const QString& baseUrl, const QString& segment) {
    QUrl url(baseUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        return std::nullopt;
    }
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    // The longer ending is tried first: "/api/v1" does not end in "/api", so with the tests
    // swapped it would lose only its version part.
    if (path.endsWith(QLatin1String("/api/v1"))) {
        path.chop(7);
    }
    if (path.endsWith(QLatin1String("/api"))) {
        path.chop(4);
    }
    if (!path.endsWith(QLatin1String("/newapi"))) {
        path += QStringLiteral("/newapi");
    }
    url.setPath(path + QLatin1Char('/') + segment);
    return url;
}

// The parameters are taken by value because the coroutine outlives the caller's expression: they
// are still needed after the first suspension, when references could dangle.
QCoro::Task<Json> HostedGatewayClient::request(QString baseUrl, QString method, QString path,
                                               HostedGatewayRequest call) {
    method = method.trimmed().toUpper();
    static const QStringList methods = {QStringLiteral("GET"), QStringLiteral("POST"),
                                        QStringLiteral("PUT"), QStringLiteral("PATCH"),
                                        QStringLiteral("DELETE")};
    if (!methods.contains(method)) {
        throw GatewayException(gatewayUnsupportedMethodText());
    }
    if (call.responseMaximumBytes < 0 ||
        call.responseMaximumBytes > kHostedGatewayMaximumDecryptBytes) {
        throw ArgumentError(QStringLiteral("Invalid argument (responseMaximumBytes): ") +
                            QString::number(call.responseMaximumBytes));
    }
    const auto logical = logicalPath(path);
    if (!logical) {
        throw GatewayException(gatewayInvalidPathText());
    }

    // Time, nonce and segment are drawn once and used again in the associated data, the envelope,
    // the signature and the headers. All of them have to agree, so none may be generated a second
    // time further down.
    const QString ts = QString::number(m_clock());
    const QString nonce = randomGatewayText(16);
    const QString segment = randomGatewayText(48);
    // The signed path starts at "/newapi/" even if the base URL has a path in front of it; that
    // prefix is not part of what is signed.
    Call state{QStringLiteral("/newapi/") + segment, call.responseMaximumBytes};
    const QString aad = QStringLiteral("POST\n") + state.wirePath + QLatin1Char('\n') + ts +
                        QLatin1Char('\n') + nonce;

    QByteArray body;
    try {
        // Null stands for no fields; an array or a plain value is an error of the caller and ends
        // as invalid request data.
        if (!call.form.is_object() && !call.form.is_null()) {
            throw FormatError("form");
        }
        if (!call.query.is_object() && !call.query.is_null()) {
            throw FormatError("query");
        }
        Json logicalRequest = Json::object();
        // The query is copied after the form, so on an equal name the query's value wins.
        for (const Json* fields : {&call.form, &call.query}) {
            if (fields->is_object()) {
                for (const auto& [key, value] : fields->items()) {
                    logicalRequest[key] = value;
                }
            }
        }
        // Written last, so that a caller's field of the same name can't replace the real path or
        // method.
        logicalRequest["_path"] = logical->toStdString();
        logicalRequest["_method"] = method.toStdString();
        const std::string plain = logicalRequest.dump(); // throws on malformed UTF-8
        const QString payload =
            m_crypto.encrypt(QByteArray(plain.data(), qsizetype(plain.size())), aad);
        Json envelope = Json::object();
        envelope["v"] = 1;
        envelope["ts"] = ts.toStdString();
        envelope["nonce"] = nonce.toStdString();
        envelope["payload"] = payload.toStdString();
        const std::string text = envelope.dump();
        body = QByteArray(text.data(), qsizetype(text.size()));
    } catch (const HostedGatewayCryptoException& e) {
        throw GatewayException(e.message());
    } catch (const std::exception&) {
        throw GatewayException(gatewayInvalidRequestDataText());
    }
    // Signs the finished body bytes. From here on the body must be sent as it is, since
    // serialising it again could change bytes and break the signature.
    const QString signature = m_crypto.sign(body, state.wirePath, nonce, ts);
    const auto url = endpoint(baseUrl, segment);
    if (!url) {
        throw GatewayException(gatewayInvalidAddressText());
    }

    HostedHttpOptions options;
    // On the wire every call is a POST; the real method travels only inside the payload.
    options.method = QStringLiteral("POST");
    options.headers = {
        {"content-type", "application/json"}, {"accept", "application/json"},
        {"X-Orlest-Encrypted", "1"},          {"X-Orlest-Timestamp", ts.toUtf8()},
        {"X-Orlest-Nonce", nonce.toUtf8()},   {"X-Orlest-Signature", signature.toUtf8()},
    };
    const QString auth = call.authData.trimmed();
    if (!auth.isEmpty()) {
        options.headers.append({"Authorization", "Bearer " + auth.toUtf8()});
    }
    // Raw bytes are needed because the reply's signature is checked over exactly what was
    // received.
    options.responseType = HostedResponseType::bytes;
    // Lets error statuses through as ordinary responses, because the gateway may seal its message
    // in a 4xx or 5xx reply, and decodeResponse can read that only if no exception was raised
    // first.
    options.validateStatus = [](int status) { return status < 600; };
    // A caller's timeout replaces the sending and receiving limits; the connect limit is not
    // touched.
    if (call.timeout) {
        options.sendTimeout = call.timeout;
        options.receiveTimeout = call.timeout;
    }

    HostedHttpResponse response;
    // The language forbids co_await inside a catch block, so the error is kept here and the resend
    // happens after the handler has ended.
    std::exception_ptr failure;
    try {
        // Named first: GCC 12 mishandles temporaries inside a co_await expression.
        auto send =
            requestHostedBoundedResponse(*m_http, *url, body, call.responseMaximumBytes, options);
        response = co_await send;
    } catch (const HttpClientError&) {
        failure = std::current_exception();
    } catch (...) {
        // The byte limit and anything else that is no transfer error of the HTTP client.
        throw GatewayException(gatewayUnreachableText());
    }
    if (failure) {
        // A second attempt is made only when no part of the first can have reached the server;
        // otherwise a purchase or a password change could be carried out twice.
        if (!qualifiesForBuiltinResend(failure)) {
            throw gatewayTransportException(failure);
        }
        // The factory is asked at the moment of failure and can thus offer a route that did not
        // exist at construction. The fixed fallback serves when there is no factory or it returns
        // null.
        std::shared_ptr<BuiltinSsHostedRequestFallback> route =
            m_fallbackFactory ? m_fallbackFactory() : nullptr;
        if (!route) {
            route = m_fallback;
        }
        if (!route) {
            throw gatewayTransportException(failure);
        }
        logInfo(QStringLiteral("Hosted route endpoint=gateway route=builtin-fallback "
                               "event=attempt category=") +
                hostedTransportErrorCategory(failure));
        try {
            // The resend carries the same body and headers as the first attempt, nonce included.
            // The route knows just two size classes, so a limit above the default picks the larger
            // one, and decodeResponse applies the exact limit afterwards.
            auto resend =
                route->requestUri(*url, options, body,
                                  call.responseMaximumBytes <= kHostedGatewayDefaultResponseBytes
                                      ? HostedResponseSizeLimit::controlPlane
                                      : HostedResponseSizeLimit::subscription);
            response = co_await resend;
        } catch (const HttpClientError&) {
            throw gatewayTransportException(std::current_exception());
        } catch (...) {
            throw GatewayException(gatewayUnreachableText());
        }
    }
    co_return decodeResponse(response, state);
}

// Each step relies on the one before it: the payload is decrypted only after the signature holds,
// and the business answer is read only after decryption. Errors carry the HTTP status where one
// helps the classifying functions.
Json HostedGatewayClient::decodeResponse(const HostedHttpResponse& response,
                                         const Call& call) const {
    if (response.statusCode <= 0) {
        throw GatewayException(gatewayInvalidResponseText());
    }
    const int status = response.statusCode;
    // Refused before the body is looked at, so even a well-formed sealed reply does not pass with
    // a 3xx status.
    if (status >= 300 && status <= 399) {
        throw GatewayException(gatewayRedirectRefusedText(), status);
    }
    QByteArray bytes;
    if (const auto* raw = std::get_if<QByteArray>(&response.data)) {
        bytes = *raw;
    } else if (const auto* text = std::get_if<QString>(&response.data)) {
        bytes = text->toUtf8();
    } else if (const auto* json = std::get_if<Json>(&response.data)) {
        const std::string dumped = json->dump(-1, ' ', false, Json::error_handler_t::replace);
        bytes = QByteArray(dumped.data(), qsizetype(dumped.size()));
    }
    if (bytes.size() > call.responseMaximumBytes) {
        throw GatewayException(gatewayResponseTooLargeText(), status);
    }
    Json object;
    try {
        object = parseJson(bytes);
    } catch (const std::exception&) {
        throw GatewayException(gatewayNotEncryptedText(), status);
    }
    if (!object.is_object()) {
        throw GatewayException(gatewayNotEncryptedText(), status);
    }
    // Five members, each with one of the five known names, mean that all five are present. The
    // subscripts below depend on it, because on a non-const object they would otherwise insert a
    // null for a missing name.
    if (object.size() != 5) {
        throw GatewayException(gatewayBadFormatText(), status);
    }
    for (const auto& [key, value] : object.items()) {
        if (key != "v" && key != "ts" && key != "nonce" && key != "payload" && key != "sig") {
            throw GatewayException(gatewayBadFormatText(), status);
        }
    }
    const Json& v = object["v"];
    const Json& ts = object["ts"];
    if (!v.is_number_integer() || v.get<int64_t>() != 1 ||
        !(ts.is_string() || ts.is_number_integer()) || !object["nonce"].is_string() ||
        !object["payload"].is_string() || !object["sig"].is_string()) {
        throw GatewayException(gatewayBadFormatText(), status);
    }
    // The time may come as a string or as an integer. From here on its text form is used, since
    // that text goes into the signature and the associated data.
    const QString tsText = ts.is_string() ? QString::fromStdString(ts.get<std::string>())
                                          : QString::fromStdString(ts.dump());
    const QString nonce = QString::fromStdString(object["nonce"].get<std::string>());
    const QString signature = QString::fromStdString(object["sig"].get<std::string>());
    // Sixteen digits fit into qint64 with room to spare, so neither the conversion nor the
    // subtraction can overflow. A minus sign or a fraction does not match.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,16}$"));
    bool timely = false;
    if (digits.match(tsText).hasMatch()) {
        const qint64 seconds = tsText.toLongLong();
        const qint64 now = m_clock();
        // The bound is inclusive and works both ways: with a skew of 300 and a clock at 1000,
        // times from 700 to 1300 pass and 1301 fails.
        timely = std::llabs(seconds - now) <= m_clockSkewSeconds;
    }
    if (!timely || !isGatewayNonce(nonce) || !isGatewaySignatureText(signature)) {
        throw GatewayException(gatewayVerificationFailedText(), status);
    }
    // Narrower than the pattern before it: of the 16 to 128 characters allowed there, only a text
    // that decodes to 16 bytes goes on.
    const auto nonceBytes = decodeBase64UrlStrict(nonce);
    if (!nonceBytes || nonceBytes->size() != 16) {
        throw GatewayException(gatewayVerificationFailedText(), status);
    }
    // The signature can't cover itself, so it is cut from the received bytes and the rest is
    // verified. Working on the bytes and not on the parsed object keeps member order and spacing
    // as the server signed them.
    const auto signedBytes = HostedGatewayCrypto::removeTrailingSignature(bytes);
    if (!signedBytes) {
        throw GatewayException(gatewayBadFormatText());
    }
    // The wire path is this request's own random one, so a reply made for another request does not
    // verify here.
    if (!m_crypto.verifySignature(signature, *signedBytes, call.wirePath, nonce, tsText)) {
        throw GatewayException(gatewayBadSignatureText(), status);
    }
    QByteArray plain;
    try {
        // The associated data has the layout used for the request, but with the time and nonce of
        // the reply. The size limit is handed on so that it holds for the decrypted text too.
        plain = m_crypto.decrypt(QString::fromStdString(object["payload"].get<std::string>()),
                                 QStringLiteral("POST\n") + call.wirePath + QLatin1Char('\n') +
                                     tsText + QLatin1Char('\n') + nonce,
                                 call.responseMaximumBytes);
    } catch (const HostedGatewayCryptoException& e) {
        throw GatewayException(e.message(), status);
    }
    Json result;
    try {
        result = parseJson(plain);
    } catch (const std::exception&) {
        throw GatewayException(gatewayBadBusinessResponseText(), status);
    }
    if (!result.is_object() || !result.contains("ok") || !result["ok"].is_boolean()) {
        throw GatewayException(gatewayBadBusinessResponseText(), status);
    }
    // Success without a data member gives null and is not an error.
    if (result["ok"].get<bool>()) {
        return result.contains("data") ? result["data"] : Json();
    }
    QString message;
    if (result.contains("message") && result["message"].is_string()) {
        message = QString::fromStdString(result["message"].get<std::string>()).trimmed();
    }
    // A missing, blank or non-text message is replaced by the general failure text, so the
    // exception always has something to show.
    if (message.isEmpty()) {
        message = gatewayRequestFailedText();
    }
    QString code;
    // A code that is no string is turned into its JSON text, so the number 1001 is compared as
    // "1001".
    if (result.contains("code")) {
        const Json& c = result["code"];
        code = c.is_string() ? QString::fromStdString(c.get<std::string>())
                             : QString::fromStdString(c.dump());
    }
    // The two codes matter when a refusal comes with a status outside 4xx, for example ok=false in
    // a 200 reply: the status alone would not mark it as final in
    // isHostedGatewayAuthoritativeError.
    const bool authoritative = status == 401 || status == 403 ||
                               code == QLatin1String("AUTH_INVALID") ||
                               code == QLatin1String("AUTH_BUSINESS_ERROR");
    throw GatewayException(message, status, authoritative);
}

} // namespace app
