#pragma once

// The panel's shop and referral records, read leniently like the account records.

#include "hosted/panel/hosted_records.h"

#include <QList>
#include <optional>

namespace app {

enum class HostedPlanPeriod {
    month,
    quarter,
    halfYear,
    year,
    twoYears,
    threeYears,
    oneTime,
    reset
};

namespace HostedPlanPeriodApi {
// The plan's price key, which is also the "period" of orders.
QString apiValue(HostedPlanPeriod period);
// The period whose key equals the trimmed text exactly.
std::optional<HostedPlanPeriod> fromApiValue(const QString& text);
inline constexpr HostedPlanPeriod kAll[] = {
    HostedPlanPeriod::month,   HostedPlanPeriod::quarter,  HostedPlanPeriod::halfYear,
    HostedPlanPeriod::year,    HostedPlanPeriod::twoYears, HostedPlanPeriod::threeYears,
    HostedPlanPeriod::oneTime, HostedPlanPeriod::reset,
};
} // namespace HostedPlanPeriodApi

struct HostedPlanPrice {
    HostedPlanPeriod period = HostedPlanPeriod::month;
    int64_t amount = 0;
    bool operator==(const HostedPlanPrice&) const = default;
};

struct HostedPlan {
    int64_t id = 0;
    int64_t transferEnable = 0; // gigabytes
    std::optional<int64_t> deviceLimit;
    QString name;
    std::optional<int64_t> speedLimit; // Mbps
    std::optional<QString> content;
    std::optional<int64_t> monthPrice;
    std::optional<int64_t> quarterPrice;
    std::optional<int64_t> halfYearPrice;
    std::optional<int64_t> yearPrice;
    std::optional<int64_t> twoYearPrice;
    std::optional<int64_t> threeYearPrice;
    std::optional<int64_t> onetimePrice;
    std::optional<int64_t> resetPrice;
    std::optional<int64_t> capacityLimit; // below 1: sold out; none: no limit
    static HostedPlan fromJson(const Json& map);

    std::optional<int64_t> price(HostedPlanPeriod period) const;
    // Every period with a price, 0 included, in the order of the periods.
    QList<HostedPlanPrice> purchasePrices() const;
    QString contentSummary() const;
    bool operator==(const HostedPlan&) const = default;
};

struct HostedOrder {
    int64_t planId = 0;
    QString period;
    QString tradeNo;
    int64_t totalAmount = 0;
    int64_t status = 0; // 0 awaiting payment, 1 activating, 2 cancelled, 3 completed, 4 offset
    int64_t createdAt = 0;
    std::optional<HostedPlan> plan;
    static HostedOrder fromJson(const Json& map);

    std::optional<HostedPlanPeriod> planPeriod() const;
    bool operator==(const HostedOrder&) const = default;
};

struct HostedPaymentMethod {
    int64_t id = 0;
    QString name;
    QString payment;
    std::optional<QString> icon;
    int64_t handlingFeeFixed = 0;
    double handlingFeePercent = 0;
    static HostedPaymentMethod fromJson(const Json& map);

    // amount × percent ÷ 100 + fixed fee, rounded half away from zero.
    int64_t handlingFeeFor(int64_t amount) const;
    bool operator==(const HostedPaymentMethod&) const = default;
};

struct HostedCheckoutResult {
    int64_t type = 0;
    Json data;
    static HostedCheckoutResult fromPayload(const Json& value);

    std::optional<QString> paymentUrl() const;
    bool completedInline() const;
    bool operator==(const HostedCheckoutResult&) const = default;
};

struct HostedInviteStats {
    int64_t registeredUsers = 0;
    int64_t totalCommission = 0;
    int64_t pendingCommission = 0;
    int64_t commissionRate = 0;
    int64_t availableCommission = 0;
    static HostedInviteStats fromPayload(const Json& value);
    bool operator==(const HostedInviteStats&) const = default;
};

struct HostedInviteCode {
    QString code;
    static HostedInviteCode fromJson(const Json& map);
    // The invite link on the website: its path ending in "/index.html" and the single query
    // parameter "register"; empty when there is no code or the website is unusable.
    QString registrationUrl(const QString& website) const;
    bool operator==(const HostedInviteCode&) const = default;
};

struct HostedInviteOverview {
    QList<HostedInviteCode> codes;
    HostedInviteStats stats;
    static HostedInviteOverview fromPayload(const Json& value);
    bool operator==(const HostedInviteOverview&) const = default;
};

struct HostedCommissionRecord {
    QString tradeNo;
    int64_t getAmount = 0;
    int64_t createdAt = 0;
    static HostedCommissionRecord fromJson(const Json& map);
    bool operator==(const HostedCommissionRecord&) const = default;
};

struct HostedCommissionPage {
    QList<HostedCommissionRecord> records;
    int64_t total = 0;
    static HostedCommissionPage fromPayload(const Json& value);
    bool operator==(const HostedCommissionPage&) const = default;
};

} // namespace app
