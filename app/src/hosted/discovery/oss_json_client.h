#pragma once

// Fetching one small JSON document from a set of equivalent object-storage URLs: all are asked
// at once, each directly first and over the built-in route second; the first reply that passes
// the HTTP checks and the caller's validator wins and the others are cancelled. Also the request
// URL with its cache-busting query, the fixed headers, the client name and the route log line.

#include "hosted/transport/builtin_fallback.h"
#include "hosted/transport/hosted_http.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <utility>

namespace app {

using HostedHeaders = QList<std::pair<QByteArray, QByteArray>>;

// The headers of every object-storage and discovery GET.
HostedHeaders hostedDiscoveryHeaders();
// The client name object storage is asked for. This desktop client is the Windows edition of the
// service's clients, so it reads the "windows" entries on every desktop system.
QString hostedOssClientForOperatingSystem(const QString& operatingSystem = QString());
// Microseconds since the epoch, "-", and a process-wide counter (1 on first use).
QString nextHostedOssCacheBust();
// The configured URL with "client" and "__nocache" set and no fragment; none when the URL rule
// refuses it.
std::optional<QUrl> buildHostedOssRequestUri(const QString& url, const QString& cacheBust,
                                             const QString& clientName);
// "Hosted route endpoint=<endpoint> route=<route> event=<event> category=<category>".
void logHostedControlRoute(const QString& category, const QString& endpoint, const QString& event,
                           const QString& route, bool warning = false);

QCoro::Task<HostedFallbackResponseDecision> isValidHostedOssResponse(HostedHttpResponse response);

class HttpHostedJsonClient {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{8000};
    static constexpr std::chrono::milliseconds kReceiveTimeout{8000};

    // The fallback is the built-in route of the current configuration, none when disabled.
    explicit HttpHostedJsonClient(std::shared_ptr<BuiltinSsHostedRequestFallback> fallback = {},
                                  HostedTransportTime time = {});

    // The body text of the first endpoint whose reply passes; "OSS discovery failed every
    // configured endpoint." when all fail, "OSS discovery has no configured endpoint." for none.
    QCoro::Task<QString> getFirstValidatedJson(QList<QUrl> endpoints, HostedHeaders headers,
                                               HostedResponseValidator validator = {});
    // One endpoint: direct, then over the built-in route when there is one.
    QCoro::Task<QString> getJson(QUrl endpoint, HostedHeaders headers,
                                 HostedResponseValidator validator = {},
                                 std::optional<HostedRaceCancellation> cancellation = {});

    const std::shared_ptr<BuiltinSsHostedRequestFallback>& fallback() const { return m_fallback; }

private:
    HostedHttpOptions m_base;
    HostedTransportTime m_time;
    std::shared_ptr<BuiltinSsHostedRequestFallback> m_fallback;
};

} // namespace app
