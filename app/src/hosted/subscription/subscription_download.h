#pragma once

// The hosted subscription download: through the encrypted gateway when the site has one, then
// directly from each trusted API base, then over the built-in route; at most three redirects,
// every body capped at 20 MiB and checked before it is taken. Failures leave as a few error
// kinds whose texts carry no host, path or token.

#include "common/base/errors.h"
#include "common/data/json.h"
#include "hosted/site/hosted_site_config.h"
#include "hosted/transport/builtin_fallback.h"
#include "hosted/transport/hosted_http.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace app {

class HostedSubscriptionException : public Error {
public:
    explicit HostedSubscriptionException(QString category,
                                         std::optional<int> status = std::nullopt);
    QString typeName() const override { return QStringLiteral("HostedSubscriptionException"); }
    const QString& category() const { return m_category; }
    std::optional<int> status() const { return m_status; }

private:
    QString m_category;
    std::optional<int> m_status;
};

// A failure the gateway reports, as the download needs to judge it.
class HostedSubscriptionGatewayError : public Error {
public:
    HostedSubscriptionGatewayError(const QString& message, std::optional<int> statusCode,
                                   bool authoritative, bool endpointUnavailable)
        : Error(message)
        , m_statusCode(statusCode)
        , m_authoritative(authoritative)
        , m_endpointUnavailable(endpointUnavailable) {}
    QString typeName() const override { return QStringLiteral("HostedSubscriptionGatewayError"); }
    std::optional<int> statusCode() const { return m_statusCode; }
    bool authoritative() const { return m_authoritative; }
    // The endpoint does not serve the gateway (the download moves on).
    bool endpointUnavailable() const { return m_endpointUnavailable; }

private:
    std::optional<int> m_statusCode;
    bool m_authoritative;
    bool m_endpointUnavailable;
};

// The encrypted gateway as the download uses it; the gateway client is adapted to it.
class HostedSubscriptionGateway {
public:
    virtual ~HostedSubscriptionGateway() = default;
    // One gateway call to an endpoint; the business data, or HostedSubscriptionGatewayError (or
    // another error, which the download passes on).
    virtual QCoro::Task<Json> request(QString endpoint, QString method, QString path,
                                      QMap<QString, QString> query, qint64 responseMaximumBytes,
                                      std::chrono::milliseconds timeout) = 0;
};

// "success", "client-error", "server-error", "redirect" or "invalid".
QString hostedSubscriptionStatusCategory(std::optional<int> status);

class HostedSubscriptionDownloader {
public:
    struct Settings {
        std::function<QStringList()> trustedBases;              // hostedConfig()'s when empty
        std::function<QString()> apiBaseUrl;                    // hostedConfig()'s when empty
        std::function<HostedSiteConfig()> site;                 // hostedConfig()'s when empty
        std::function<HostedBuiltinProxyRecord()> builtinProxy; // the resolved configuration's
        // Builds the gateway of one download from the site settings; no gateway route without.
        std::function<std::unique_ptr<HostedSubscriptionGateway>(const HostedSiteConfig&)> gateway;
        HostedTransportTime time;
        // Where a direct request to host:port really goes, where it does not go there itself
        // (a test's made-up public names map to its local server); none in production.
        std::function<std::optional<std::pair<QString, int>>(const QString& host, int port)>
            directTarget;
    };

    explicit HostedSubscriptionDownloader(Settings settings = {});
    ~HostedSubscriptionDownloader();

    // The subscription as a response whose data are bytes; see the class comment.
    QCoro::Task<HostedHttpResponse> getFileResponseForUrl(QString url,
                                                          std::optional<QString> userAgent = {});

private:
    enum class Route { normal, directOnly, builtinOnly };
    // Each within `deadline` (on the settings' clock), the download's one deadline.
    QCoro::Task<HostedHttpResponse> gatewayResponse(QString url, HostedSubscriptionGateway& gateway,
                                                    std::chrono::milliseconds deadline);
    QCoro::Task<HostedHttpResponse> trustedBaseResponse(QString url,
                                                        std::optional<QString> userAgent,
                                                        std::chrono::milliseconds deadline);
    QCoro::Task<HostedHttpResponse> responseForUri(QUrl uri, Route route, QString userAgent,
                                                   std::chrono::milliseconds deadline);
    QCoro::Task<HostedHttpResponse> requestHop(QUrl uri, int remaining, Route route,
                                               QString userAgent,
                                               std::chrono::milliseconds deadline);
    // The time until the deadline (on the settings' clock); a receive time-out when none is left.
    std::chrono::milliseconds timeLeft(std::chrono::milliseconds deadline) const;
    QCoro::Task<HostedHttpResponse> requestDirectHop(QUrl uri, HostedHttpOptions options,
                                                     int remaining, QString route);
    std::shared_ptr<BuiltinSsHostedRequestFallback> fallback() const;

    Settings m_settings;
    std::unique_ptr<HostedHttpClient> m_direct;
};

// The subscription URL's path and query on another base (scheme, host, port and base path).
QUrl replaceHostedSubscriptionHost(const QUrl& uri, const QUrl& base);

// The process-wide downloader over the current hosted configuration.
HostedSubscriptionDownloader& hostedSubscriptionDownloader();

} // namespace app
