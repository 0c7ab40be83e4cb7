#pragma once

// The client of the hosted service's V2Board-style panel. Every operation is one call of the
// request pipeline, which picks the route (encrypted gateway, direct HTTPS per trusted domain,
// the built-in Shadowsocks route), checks the answer for its path and turns every failure into a
// HostedApiException with a fixed user message.

#include "common/data/json.h"
#include "hosted/panel/hosted_commerce_records.h"
#include "hosted/panel/hosted_panel_gateway.h"
#include "hosted/panel/hosted_records.h"
#include "hosted/transport/builtin_fallback.h"
#include "hosted/transport/hosted_http.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace app {

struct HostedApiRequest {
    QString method = QStringLiteral("GET");
    std::optional<Json> form;  // a map of field names to values
    std::optional<Json> query; // a map of field names to values
    std::optional<QString> authData;
    bool unwrapData = true;
};

class V2BoardApi {
public:
    using FallbackFactory = std::function<std::shared_ptr<BuiltinSsHostedRequestFallback>()>;

    static constexpr std::chrono::milliseconds kSubscriptionBudget{20000};
    static constexpr std::chrono::milliseconds kSubscriptionAttemptLimit{8000};
    static constexpr qint64 kDirectResponseBytes = 2 * 1024 * 1024;

    // The callbacks are read anew for every call. The fallback factory gives a new built-in
    // route for the current configuration, or null while it is disabled.
    V2BoardApi(std::function<QString()> apiBaseUrl, std::function<QStringList()> trustedApiBaseUrls,
               std::shared_ptr<HostedPanelGateway> gateway, FallbackFactory fallbackFactory,
               HostedTransportTime time = {});
    ~V2BoardApi();
    V2BoardApi(const V2BoardApi&) = delete;
    V2BoardApi& operator=(const V2BoardApi&) = delete;

    // The pipeline: the answer's payload, or a HostedApiException (a write through the gateway
    // that fails with another error than a gateway error passes that error on).
    QCoro::Task<Json> request(QString path, HostedApiRequest args = {});

    // The panel operations.
    QCoro::Task<HostedAuthData> login(QString email, QString password);
    QCoro::Task<HostedAuthData> registerAccount(QString email, QString emailCode,
                                                QString inviteCode, QString password,
                                                QString recaptchaData = {});
    QCoro::Task<void> sendEmailVerification(QString email, bool forReset,
                                            QString recaptchaData = {});
    QCoro::Task<void> resetPassword(QString email, QString emailCode, QString password);
    QCoro::Task<void> logout(QString authData);
    QCoro::Task<HostedAccount> getAccount(QString authData);
    QCoro::Task<HostedSubscription> getSubscription(QString authData);
    QCoro::Task<HostedGuestConfig> getGuestConfig();
    QCoro::Task<HostedUserConfig> getUserConfig(QString authData);
    QCoro::Task<QList<HostedPlan>> getPlans(QString authData);
    QCoro::Task<QList<HostedPaymentMethod>> getPaymentMethods(QString authData);
    QCoro::Task<QList<HostedOrder>> getOrders(QString authData);
    QCoro::Task<HostedOrder> getOrderDetail(QString authData, QString tradeNo);
    QCoro::Task<QString> createOrder(QString authData, HostedPlanPeriod period, int64_t planId,
                                     QString couponCode = {});
    QCoro::Task<void> cancelOrder(QString authData, QString tradeNo);
    QCoro::Task<int64_t> checkOrder(QString authData, QString tradeNo);
    QCoro::Task<HostedCheckoutResult> checkoutOrder(QString authData, int64_t methodId,
                                                    QString tradeNo, QString token = {});
    QCoro::Task<QList<HostedNotice>> getNotices(QString authData);
    QCoro::Task<QList<HostedTicket>> getTickets(QString authData);
    QCoro::Task<void> createTicket(QString authData, int64_t level, QString message,
                                   QString subject);
    QCoro::Task<HostedInviteOverview> getInviteOverview(QString authData);
    QCoro::Task<void> createInviteCode(QString authData);
    QCoro::Task<HostedCommissionPage> getCommissionRecords(QString authData, int64_t current,
                                                           int64_t pageSize);
    QCoro::Task<void> withdrawCommission(QString authData, QString account, QString method);
    QCoro::Task<void> transferCommission(QString authData, int64_t amount);

    // The pipeline's rules, open for their tests.
    static bool isReplaySafeHostedApiRead(const QString& method, const QString& path);
    static HostedFallbackResponseDecision hostedApiReadDecision(const HostedHttpResponse& response,
                                                                const QString& path);
    static QString hostedEndpointLabel(const QString& path);
    static QString statusCategory(int status);
    // The request URL on the current API base URL.
    QUrl resolve(const QString& path, const std::optional<Json>& query) const;
    // The per-attempt limit of a subscription read: none for other paths; fails with a
    // TimeoutError when the budget is spent.
    std::optional<std::chrono::milliseconds>
    subscriptionAttemptTimeout(const QString& path, std::chrono::milliseconds start) const;

private:
    // The state and steps of the pipeline, shared with every request in flight: a request that
    // is still running when this object goes ends as cancelled instead of touching freed state.
    class Pipeline;
    std::shared_ptr<Pipeline> m_pipeline;
};

// The form body of a map: each value in its text form, percent-encoded, in the map's order.
QByteArray encodeHostedForm(const Json& form);

} // namespace app
