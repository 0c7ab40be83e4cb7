#pragma once

// The gateway client behind the two narrow gateway interfaces that the panel pipeline and the
// subscription download were written against: each call goes to the one client, and its
// GatewayException is judged by the client's own classifiers.

#include "hosted/gateway/gateway_client.h"
#include "hosted/panel/hosted_panel_gateway.h"
#include "hosted/site/hosted_site_config.h"
#include "hosted/subscription/subscription_download.h"

#include <memory>

namespace app {

class HostedGatewayAdapter : public HostedPanelGateway, public HostedSubscriptionGateway {
public:
    explicit HostedGatewayAdapter(std::shared_ptr<HostedGatewayClient> client);

    QCoro::Task<Json> request(QString baseUrl, QString method, QString path,
                              std::optional<Json> form, std::optional<Json> query,
                              std::optional<QString> authData) override;
    QCoro::Task<Json> request(QString endpoint, QString method, QString path,
                              QMap<QString, QString> query, qint64 responseMaximumBytes,
                              std::chrono::milliseconds timeout) override;

private:
    std::shared_ptr<HostedGatewayClient> m_client;
};

// The gateway of a site, over the built-in route of the current configuration; none when the
// site has no gateway key.
std::unique_ptr<HostedGatewayAdapter> createHostedGatewayAdapter(const HostedSiteConfig& site);

} // namespace app
