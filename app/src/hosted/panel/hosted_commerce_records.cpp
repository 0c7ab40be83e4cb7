/*
 * Reads panel answers about plans, orders, payment methods, checkout and invitations into plain
 * records. The fromJson builders read one map, while checkout, the invite overview and the
 * commission page first step through nested "data" envelopes, within a limit of four rounds. Empty
 * invite and commission payloads give empty records, whereas a checkout or overview without a
 * usable shape raises the record format error. The period names join orders and plans: an order's
 * period text decodes to the same enum that selects a plan's price.
 */
#include "hosted/panel/hosted_commerce_records.h"

#include "hosted/panel/hosted_content.h"

#include <QUrl>
#include <QUrlQuery>
#include <cmath>
#include <limits>

namespace app {

using namespace hosted_json;

namespace HostedPlanPeriodApi {

// These texts are also the names of the price members that HostedPlan::fromJson reads, so the two
// must be changed together. A value outside the enum gives an empty text.
QString apiValue(HostedPlanPeriod period) {
    switch (period) {
    case HostedPlanPeriod::month:
        return QStringLiteral("month_price");
    case HostedPlanPeriod::quarter:
        return QStringLiteral("quarter_price");
    case HostedPlanPeriod::halfYear:
        return QStringLiteral("half_year_price");
    case HostedPlanPeriod::year:
        return QStringLiteral("year_price");
    case HostedPlanPeriod::twoYears:
        return QStringLiteral("two_year_price");
    case HostedPlanPeriod::threeYears:
        return QStringLiteral("three_year_price");
    case HostedPlanPeriod::oneTime:
        return QStringLiteral("onetime_price");
    case HostedPlanPeriod::reset:
        return QStringLiteral("reset_price");
    }
    return {};
}

// Searches apiValue in reverse, so there is no second table to keep in step, but a period missing
// from kAll is never recognised. Surrounding blanks are ignored and case is not: "Month_Price"
// gives none.
std::optional<HostedPlanPeriod> fromApiValue(const QString& text) {
    const QString key = text.trimmed();
    for (const HostedPlanPeriod period : kAll) {
        if (apiValue(period) == key) {
            return period;
        }
    }
    return std::nullopt;
}

} // namespace HostedPlanPeriodApi

HostedPlan HostedPlan::fromJson(const Json& map) {
    HostedPlan r;
    r.id = asInt(member(map, "id"));
    r.transferEnable = asInt(member(map, "transfer_enable"));
    r.deviceLimit = asNullableInt(member(map, "device_limit"));
    r.name = textOrEmpty(member(map, "name"));
    r.speedLimit = asNullableInt(member(map, "speed_limit"));
    r.content = nullableString(member(map, "content"));
    r.monthPrice = asNullableInt(member(map, "month_price"));
    r.quarterPrice = asNullableInt(member(map, "quarter_price"));
    r.halfYearPrice = asNullableInt(member(map, "half_year_price"));
    r.yearPrice = asNullableInt(member(map, "year_price"));
    r.twoYearPrice = asNullableInt(member(map, "two_year_price"));
    r.threeYearPrice = asNullableInt(member(map, "three_year_price"));
    r.onetimePrice = asNullableInt(member(map, "onetime_price"));
    r.resetPrice = asNullableInt(member(map, "reset_price"));
    r.capacityLimit = asNullableInt(member(map, "capacity_limit"));
    return r;
}

std::optional<int64_t> HostedPlan::price(HostedPlanPeriod period) const {
    switch (period) {
    case HostedPlanPeriod::month:
        return monthPrice;
    case HostedPlanPeriod::quarter:
        return quarterPrice;
    case HostedPlanPeriod::halfYear:
        return halfYearPrice;
    case HostedPlanPeriod::year:
        return yearPrice;
    case HostedPlanPeriod::twoYears:
        return twoYearPrice;
    case HostedPlanPeriod::threeYears:
        return threeYearPrice;
    case HostedPlanPeriod::oneTime:
        return onetimePrice;
    case HostedPlanPeriod::reset:
        return resetPrice;
    }
    return std::nullopt;
}

// Keeps a period when its price is present, whatever the amount: a price of 0 is listed, an unset
// one is not. The entries follow the order of kAll.
QList<HostedPlanPrice> HostedPlan::purchasePrices() const {
    QList<HostedPlanPrice> prices;
    for (const HostedPlanPeriod period : HostedPlanPeriodApi::kAll) {
        if (const auto amount = price(period)) {
            prices << HostedPlanPrice{period, *amount};
        }
    }
    return prices;
}

QString HostedPlan::contentSummary() const {
    return sanitizeHostedContent(content);
}

HostedOrder HostedOrder::fromJson(const Json& map) {
    HostedOrder r;
    r.planId = asInt(member(map, "plan_id"));
    r.period = trimmedOrEmpty(member(map, "period"));
    r.tradeNo = trimmedOrEmpty(member(map, "trade_no"));
    r.totalAmount = asInt(member(map, "total_amount"));
    r.status = asInt(member(map, "status"));
    r.createdAt = asInt(member(map, "created_at"));
    // An embedded plan counts only with a positive id, so an empty map or a plan with id 0 leaves
    // the order without one; planId is read separately and stays.
    if (const auto plan = asMap(member(map, "plan")); plan && asInt(member(*plan, "id")) > 0) {
        r.plan = HostedPlan::fromJson(*plan);
    }
    return r;
}

// Decoded on demand from the kept text, so an order with a period this client does not know still
// loads and merely gives none here.
std::optional<HostedPlanPeriod> HostedOrder::planPeriod() const {
    return HostedPlanPeriodApi::fromApiValue(period);
}

HostedPaymentMethod HostedPaymentMethod::fromJson(const Json& map) {
    HostedPaymentMethod r;
    r.id = asInt(member(map, "id"));
    r.name = trimmedOrEmpty(member(map, "name"));
    r.payment = trimmedOrEmpty(member(map, "payment"));
    r.icon = nullableString(member(map, "icon"));
    r.handlingFeeFixed = asInt(member(map, "handling_fee_fixed"));
    r.handlingFeePercent = asDouble(member(map, "handling_fee_percent"));
    return r;
}

int64_t HostedPaymentMethod::handlingFeeFor(int64_t amount) const {
    return saturatingInt(
        std::round(double(amount) * (handlingFeePercent / 100) + double(handlingFeeFixed)));
}

// Accepts a typed result, a bare text or a bare true, each inside up to three "data" envelopes.
// {"data":" abc "} becomes type 1 with "abc", and {"data":true} becomes type 2. False, null, a
// blank text, a number, a list or a map without "data" is a format error.
HostedCheckoutResult HostedCheckoutResult::fromPayload(const Json& start) {
    Json value = start;
    for (int pass = 0; pass < 4; ++pass) {
        if (!value.is_object()) {
            if (value.is_string() && !jsonText(value).trimmed().isEmpty()) {
                return {1, Json(jsonText(value).trimmed().toStdString())};
            }
            if (value.is_boolean() && value.get<bool>()) {
                return {2, Json(true)};
            }
            throwHostedRecordFormatError();
        }
        const bool hasType = value.contains("type");
        const bool hasData = value.contains("data");
        // Tested before unwrapping, because a typed result has a "data" member too and would lose
        // its type if treated as an envelope.
        if (hasType && hasData) {
            return {asInt(value.at("type")), value.at("data")};
        }
        if (!hasData) {
            throwHostedRecordFormatError();
        }
        // The child is copied out first, since assigning to value replaces the object that holds
        // it.
        Json next = value.at("data");
        value = std::move(next);
    }
    throwHostedRecordFormatError();
}

std::optional<QString> HostedCheckoutResult::paymentUrl() const {
    if (data.is_null()) {
        return std::nullopt;
    }
    const QString text = jsonText(data).trimmed();
    // The words true and false are the texts of plain outcomes, not something to open. The type is
    // not consulted here.
    if (text.isEmpty() || text == u"true" || text == u"false") {
        return std::nullopt;
    }
    return text;
}

// Type -1 is complete whatever its data, while type 2 also needs a true, which is the form
// fromPayload builds from a bare true.
bool HostedCheckoutResult::completedInline() const {
    if (type == -1) {
        return true;
    }
    return type == 2 && data.is_boolean() && data.get<bool>();
}

HostedInviteStats HostedInviteStats::fromPayload(const Json& value) {
    HostedInviteStats r;
    if (isEmptyPayload(value)) {
        return r;
    }
    // In the list form the position gives the meaning: [3, 1200, 200, 10, 1000] reads as 3 users,
    // 1200 total, 200 pending, rate 10 and 1000 available.
    if (value.is_array()) {
        r.registeredUsers = intAt(value, 0);
        r.totalCommission = intAt(value, 1);
        r.pendingCommission = intAt(value, 2);
        r.commissionRate = intAt(value, 3);
        r.availableCommission = intAt(value, 4);
        return r;
    }
    const Json& map = requireMap(value);
    const auto stat = [&](std::initializer_list<const char*> aliases) {
        return asInt(firstValue(map, aliases).value_or(Json()));
    };
    r.registeredUsers = stat({"registered_users", "registered_count", "registeredUsers"});
    r.totalCommission = stat({"total_commission", "totalCommission"});
    r.pendingCommission = stat({"pending_commission", "pendingCommission"});
    r.commissionRate = stat({"commission_rate", "commissionRate"});
    r.availableCommission =
        stat({"available_commission", "commission_balance", "availableCommission"});
    return r;
}

HostedInviteCode HostedInviteCode::fromJson(const Json& map) {
    return {textOrEmpty(member(map, "code"))};
}

// Gives an empty text without a code or when the website lacks a scheme or host, so callers must
// check for that.
QString HostedInviteCode::registrationUrl(const QString& website) const {
    if (code.isEmpty()) {
        return {};
    }
    QUrl url(website.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        return {};
    }
    QString path = url.path();
    // Slashes go first so that the ending is compared and added cleanly: "/app/" becomes
    // "/app/index.html", "/" becomes "/index.html", and a path that already ends so is kept.
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    if (!path.endsWith(u"/index.html")) {
        path += QStringLiteral("/index.html");
    }
    url.setPath(path);
    QUrlQuery query;
    // Encoded beforehand so that a code with reserved characters stays one value: "a&b" is added
    // as "a%26b" instead of starting a second item. setQuery then replaces any query the website
    // had.
    query.addQueryItem(QStringLiteral("register"),
                       QString::fromUtf8(QUrl::toPercentEncoding(code)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

HostedInviteOverview HostedInviteOverview::fromPayload(const Json& start) {
    HostedInviteOverview r;
    if (isEmptyPayload(start)) {
        return r;
    }
    const Json* value = &start;
    const Json* overview = nullptr;
    // Either key marks the overview, and both are looked for before "data", so a map that has them
    // is not unwrapped further. Four maps with nothing but envelopes end in the error below.
    for (int examined = 0; examined < 4 && !overview; ++examined) {
        const Json& map = requireMap(*value);
        if (map.contains("codes") || map.contains("stat")) {
            overview = &map;
        } else if (map.contains("data")) {
            value = &map.at("data");
            if (isEmptyPayload(*value)) {
                return r;
            }
        } else {
            throwHostedRecordFormatError();
        }
    }
    if (!overview) {
        throwHostedRecordFormatError();
    }
    for (const auto& element : collectionFromPayload(member(*overview, "codes"), {"codes"})) {
        r.codes << HostedInviteCode::fromJson(requireMap(element));
    }
    r.stats = HostedInviteStats::fromPayload(member(*overview, "stat"));
    return r;
}

HostedCommissionRecord HostedCommissionRecord::fromJson(const Json& map) {
    HostedCommissionRecord r;
    r.tradeNo = textOrEmpty(member(map, "trade_no"));
    r.getAmount = asInt(member(map, "get_amount"));
    r.createdAt = asInt(member(map, "created_at"));
    return r;
}

// Finds the records and the total separately, as they may sit on different levels:
// {"total":12,"data":[a,b]} gives two records and a total of 12.
HostedCommissionPage HostedCommissionPage::fromPayload(const Json& start) {
    HostedCommissionPage r;
    if (isEmptyPayload(start)) {
        return r;
    }
    static const Json kEmptyList = Json::array();
    const Json* total = nullptr;
    const Json* value = &start;
    for (int step = 0; step < 4; ++step) {
        if (!value->is_object()) {
            break;
        }
        // The outermost total that is not null wins; deeper ones are ignored.
        if (!total) {
            const Json& found = member(*value, "total");
            if (!found.is_null()) {
                total = &found;
            }
        }
        const Json* records = nullptr;
        for (const char* key : {"records", "items", "commission_records"}) {
            const Json& candidate = member(*value, key);
            if (!candidate.is_null()) {
                records = &candidate;
                break;
            }
        }
        if (records) {
            value = records;
            break;
        }
        if (!value->contains("data")) {
            break;
        }
        const Json& data = value->at("data");
        // Ends with an empty list instead of returning, so a total found further out is kept. The
        // list is static because value still points to it after the loop.
        if (isEmptyPayload(data)) {
            value = &kEmptyList;
            break;
        }
        value = &data;
    }
    for (const auto& element :
         collectionFromPayload(*value, {"records", "items", "commission_records"})) {
        r.records << HostedCommissionRecord::fromJson(requireMap(element));
    }
    // Without a readable total the number of records on this page stands in for it.
    r.total = (total ? asNullableInt(*total) : std::nullopt).value_or(r.records.size());
    return r;
}

} // namespace app
