#pragma once

// What the panel pipeline needs of the encrypted gateway: one sealed request to a base's gateway
// endpoint. The gateway client is adapted to this interface, so that the pipeline does not
// depend on how the envelope is made.

#include "common/base/errors.h"
#include "common/data/json.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace app {

// A failure of the gateway, already judged by the gateway's own rules: whether the endpoint
// answered as no gateway at all (the request may go on to the other routes), and whether the
// panel itself refused (the call ends with that answer).
class HostedPanelGatewayError : public Error {
public:
    HostedPanelGatewayError(const QString& message, std::optional<int> status,
                            bool endpointUnavailable, bool authoritative)
        : Error(message)
        , m_status(status)
        , m_endpointUnavailable(endpointUnavailable)
        , m_authoritative(authoritative) {}
    QString typeName() const override { return QStringLiteral("GatewayException"); }
    std::optional<int> status() const { return m_status; }
    bool endpointUnavailable() const { return m_endpointUnavailable; }
    bool authoritative() const { return m_authoritative; }

private:
    std::optional<int> m_status;
    bool m_endpointUnavailable = false;
    bool m_authoritative = false;
};

class HostedPanelGateway {
public:
    virtual ~HostedPanelGateway() = default;
    // Sends one panel request through the gateway endpoint of baseUrl; the result is the
    // business data of the verified reply. Every gateway failure is a HostedPanelGatewayError;
    // other errors may pass too.
    virtual QCoro::Task<Json> request(QString baseUrl, QString method, QString path,
                                      std::optional<Json> form, std::optional<Json> query,
                                      std::optional<QString> authData) = 0;
};

} // namespace app
