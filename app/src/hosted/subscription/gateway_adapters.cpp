/*
 * Lets two gateway interfaces with different request shapes share one client. Each overload packs
 * its arguments into a HostedGatewayRequest, awaits the client and turns a GatewayException into
 * the error type of its own interface, with the status code and the classifiers' verdicts copied
 * in. Other exceptions pass through unchanged. The factory builds adapter and client together, or
 * neither.
 */
#include "hosted/subscription/gateway_adapters.h"

#include "hosted/discovery/api_discovery.h"

namespace app {

HostedGatewayAdapter::HostedGatewayAdapter(std::shared_ptr<HostedGatewayClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<Json> HostedGatewayAdapter::request(QString baseUrl, QString method, QString path,
                                                std::optional<Json> form, std::optional<Json> query,
                                                std::optional<QString> authData) {
    HostedGatewayRequest call;
    // Absent and empty look the same from here on: no auth data becomes an empty string, no form
    // or query an empty object.
    call.authData = authData.value_or(QString());
    call.form = form.value_or(Json::object());
    call.query = query.value_or(Json::object());
    try {
        co_return co_await m_client->request(std::move(baseUrl), std::move(method), std::move(path),
                                             std::move(call));
    } catch (const GatewayException& e) {
        throw HostedPanelGatewayError(e.message(), e.statusCode(),
                                      isHostedGatewayEndpointUnavailable(e),
                                      isHostedGatewayAuthoritativeError(e));
    }
}

QCoro::Task<Json> HostedGatewayAdapter::request(QString endpoint, QString method, QString path,
                                                QMap<QString, QString> query,
                                                qint64 responseMaximumBytes,
                                                std::chrono::milliseconds timeout) {
    HostedGatewayRequest call;
    // Each value is stored as a JSON string, so a limit of 5 is held as "5".
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        call.query[toStd(it.key())] = toStd(it.value());
    }
    call.responseMaximumBytes = responseMaximumBytes;
    call.timeout = timeout;
    try {
        auto sending = m_client->request(std::move(endpoint), std::move(method), std::move(path),
                                         std::move(call));
        co_return co_await sending;
    } catch (const GatewayException& e) {
        // The verdicts come in the opposite order to the panel error above: authoritative first,
        // then endpoint unavailable.
        throw HostedSubscriptionGatewayError(e.message(), e.statusCode(),
                                             isHostedGatewayAuthoritativeError(e),
                                             isHostedGatewayEndpointUnavailable(e));
    }
}

std::unique_ptr<HostedGatewayAdapter> createHostedGatewayAdapter(const HostedSiteConfig& site) {
    // A key of white space alone counts as none, so callers must be ready for a null adapter.
    if (site.gatewaySiteKey.trimmed().isEmpty()) {
        return nullptr;
    }
    return std::make_unique<HostedGatewayAdapter>(
        std::make_shared<HostedGatewayClient>(site.gatewayClockSkewSeconds, site.gatewaySiteKey,
                                              nullptr, createCurrentHostedRequestFallback));
}

} // namespace app
