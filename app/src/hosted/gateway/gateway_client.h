#pragma once

// One panel API call through the encrypted gateway: the logical call (method, API path, form,
// query, auth data) sealed and signed into a POST to a fresh opaque path on the given base URL,
// read against a byte limit, re-sent once over the built-in route when the connection itself
// failed, and the sealed reply verified, opened and unwrapped. It never tries a second base URL:
// callers pick the bases and decide with the two classifiers whether to move on.

#include "common/base/errors.h"
#include "common/data/json.h"
#include "hosted/gateway/gateway_crypto.h"
#include "hosted/transport/builtin_fallback.h"
#include "hosted/transport/hosted_http.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace app {

// Every failure of a gateway call: a fixed user-facing text or the server's business message,
// the reply's HTTP status when there was one, and whether the server rejected the credentials.
class GatewayException : public Error {
public:
    explicit GatewayException(const QString& message, std::optional<int> statusCode = std::nullopt,
                              bool authoritative = false)
        : Error(message)
        , m_statusCode(statusCode)
        , m_authoritative(authoritative) {}
    QString typeName() const override { return QStringLiteral("GatewayException"); }
    std::optional<int> statusCode() const { return m_statusCode; }
    bool authoritative() const { return m_authoritative; }

private:
    std::optional<int> m_statusCode;
    bool m_authoritative = false;
};

// The gateway is missing at that base (404, 405, 501, or a reply that is no envelope at all):
// the caller may try another base URL or the direct route.
bool isHostedGatewayEndpointUnavailable(const GatewayException& error);
// The server refused the caller (credentials or another 4xx): the caller stops and shows it.
bool isHostedGatewayAuthoritativeError(const GatewayException& error);

inline constexpr qint64 kHostedGatewayDefaultResponseBytes = 2'097'152;

// The named parts of one call, in the order callers usually give them. GCC 12 destroys a
// temporary of this type written inside a co_await expression twice: build it in a local (or
// name the task) before awaiting.
struct HostedGatewayRequest {
    QString authData; // sent as "Authorization: Bearer <trimmed>" when not blank
    Json form;        // an object, or null for none
    Json query;       // likewise; a query field replaces a form field of the same name
    qint64 responseMaximumBytes = kHostedGatewayDefaultResponseBytes; // 0..20 MiB
    std::optional<std::chrono::milliseconds> timeout;                 // send and receive limits
};

class HostedGatewayClient {
public:
    using FallbackFactory = std::function<std::shared_ptr<BuiltinSsHostedRequestFallback>()>;
    // Unix seconds.
    using Clock = std::function<qint64()>;

    static constexpr std::chrono::milliseconds kConnectTimeout{12000};
    static constexpr std::chrono::milliseconds kSendTimeout{12000};
    static constexpr std::chrono::milliseconds kReceiveTimeout{18000};

    // ArgumentError "clockSkewSeconds" outside 0..86,400; site-key errors as HostedGatewayCrypto.
    // The factory, when set, builds a fresh built-in route for each call that needs one; the
    // fixed fallback serves when there is no factory or it yields none.
    HostedGatewayClient(qint64 clockSkewSeconds, const QString& siteKey,
                        std::shared_ptr<BuiltinSsHostedRequestFallback> fallback = {},
                        FallbackFactory fallbackFactory = {}, Clock clock = {},
                        HostedTransportTime time = {});
    ~HostedGatewayClient();
    HostedGatewayClient(const HostedGatewayClient&) = delete;
    HostedGatewayClient& operator=(const HostedGatewayClient&) = delete;

    // The reply's "data" value (null when absent). Throws GatewayException, or ArgumentError
    // "responseMaximumBytes" when that is outside 0..20 MiB.
    QCoro::Task<Json> request(QString baseUrl, QString method, QString path,
                              HostedGatewayRequest call = {});

    qint64 clockSkewSeconds() const { return m_clockSkewSeconds; }

    // The opaque endpoint for a base URL and random segment; none when the base is refused.
    static std::optional<QUrl> endpoint(const QString& baseUrl, const QString& segment);
    // The logical path of an API path ("/api/v1/user/info" → "user/info"); none when invalid.
    static std::optional<QString> logicalPath(const QString& path);

private:
    struct Call;
    Json decodeResponse(const HostedHttpResponse& response, const Call& call) const;

    HostedGatewayCrypto m_crypto;
    qint64 m_clockSkewSeconds;
    std::unique_ptr<HostedHttpClient> m_http;
    std::shared_ptr<BuiltinSsHostedRequestFallback> m_fallback;
    FallbackFactory m_fallbackFactory;
    Clock m_clock;
};

} // namespace app
