/*
 * Checks how loosely shaped JSON from a hosted panel becomes plans, orders, payment methods,
 * checkout results, invite overviews and commission pages. Most tests feed payload variants to a
 * static reader, fromJson or fromPayload, and compare the resulting fields or the values computed
 * from them. Numbers may arrive as strings, and lists or maps may sit inside "data" wrappers.
 * Payloads that cannot be interpreted must raise the record format error, which the helper at the
 * top recognises. The tests share no state, so each can run alone.
 */
#include "hosted/panel/hosted_commerce_records.h"

#include "support/qt_text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// True only for a HostedApiException that carries the record format message and no status code. A
// read that returns normally gives false, and so does the same exception type with other contents.
// An exception of another type is not caught here and fails the calling test.
bool failsWithRecordFormat(const std::function<void()>& read) {
    try {
        read();
    } catch (const HostedApiException& e) {
        return e.message() == hosted_messages::recordFormat() && !e.statusCode();
    }
    return false;
}

TEST(HostedCommerceRecords, PlanPrices) {
    const auto plan = HostedPlan::fromJson(Json{{"id", 3},
                                                {"month_price", 0},
                                                {"year_price", "2000"},
                                                {"reset_price", nullptr},
                                                {"device_limit", "3"},
                                                {"speed_limit", "fast"},
                                                {"content", "<ul><li>A</li></ul>"}});
    // A price of 0 is still an offer and stays in the list, whereas the null reset_price yields no
    // entry. Dropping zero prices would hide free plans.
    EXPECT_EQ(plan.purchasePrices(), (QList<HostedPlanPrice>{{HostedPlanPeriod::month, 0},
                                                             {HostedPlanPeriod::year, 2000}}));
    EXPECT_EQ(plan.deviceLimit, 3);
    // Text that is not a number gives no limit rather than 0, so "fast" cannot turn into a limit
    // of zero.
    EXPECT_EQ(plan.speedLimit, std::nullopt);
    EXPECT_EQ(plan.contentSummary(), "A");
    EXPECT_TRUE(HostedPlan::fromJson(Json::object()).purchasePrices().isEmpty());

    // Runs over the whole period table, so a newly added period is checked too: its API name must
    // map back to it despite outer spaces, and the same name must work as the plan's price key.
    for (const HostedPlanPeriod period : HostedPlanPeriodApi::kAll) {
        EXPECT_EQ(
            HostedPlanPeriodApi::fromApiValue(" " + HostedPlanPeriodApi::apiValue(period) + " "),
            period);
        Json map{{HostedPlanPeriodApi::apiValue(period).toStdString(), 5}};
        EXPECT_EQ(HostedPlan::fromJson(map).purchasePrices(),
                  (QList<HostedPlanPrice>{{period, 5}}));
    }
    // Names are matched case-sensitively; only the surrounding spaces are forgiven.
    EXPECT_EQ(HostedPlanPeriodApi::fromApiValue("YEAR_PRICE"), std::nullopt);
}

TEST(HostedCommerceRecords, Orders) {
    // An id of 0 marks the plan as absent even though a name is given, and a plan that is plain
    // text instead of a map is ignored without an error.
    EXPECT_EQ(HostedOrder::fromJson(Json{{"plan", {{"id", 0}, {"name", "x"}}}}).plan, std::nullopt);
    EXPECT_EQ(HostedOrder::fromJson(Json{{"plan", "Gold"}}).plan, std::nullopt);
    const auto order = HostedOrder::fromJson(Json{{"plan", {{"id", "4"}, {"name", "Gold"}}},
                                                  {"period", " year_price "},
                                                  {"trade_no", " T1 "},
                                                  {"status", "3"}});
    // ASSERT stops the test here, because the next check dereferences the optional.
    ASSERT_TRUE(order.plan);
    EXPECT_EQ(order.plan->name, "Gold");
    EXPECT_EQ(order.planPeriod(), HostedPlanPeriod::year);
    EXPECT_EQ(order.tradeNo, "T1");
    EXPECT_EQ(order.status, 3);
    // An unknown period does not make the order unreadable; only planPeriod() comes back empty.
    EXPECT_EQ(HostedOrder::fromJson(Json{{"period", "YEAR_PRICE"}}).planPeriod(), std::nullopt);
}

TEST(HostedCommerceRecords, HandlingFees) {
    // The fee is the percentage of the amount plus the fixed part, rounded to a whole number with
    // halves going away from zero: 1% of 50 is 0.5 and gives 1, of -50 gives -1, of 149 is 1.49
    // and gives 1. With "2.5" and "10", 1000 costs 25 + 10 = 35. Null and "NaN" percentages count
    // as 0, and results too large for int64_t stop at its limits.
    const struct {
        int64_t amount;
        Json percent;
        Json fixed;
        int64_t fee;
    } cases[] = {
        {1000, 2.5, 0, 25},
        {50, 1, 0, 1},
        {0, 0, 100, 100},
        {-50, 1, 0, -1},
        {1000, "2.5", "10", 35},
        {150, 1, 0, 2},
        {149, 1, 0, 1},
        {1000, nullptr, 5, 5},
        {1000, "NaN", 5, 5},
        {INT64_MAX, 1e300, 0, INT64_MAX},
        {INT64_MIN, 1e300, 0, INT64_MIN},
    };
    for (const auto& c : cases) {
        const auto method = HostedPaymentMethod::fromJson(
            Json{{"handling_fee_percent", c.percent}, {"handling_fee_fixed", c.fixed}});
        EXPECT_EQ(method.handlingFeeFor(c.amount), c.fee) << c.amount << " " << c.percent.dump();
    }
    const auto method = HostedPaymentMethod::fromJson(
        Json{{"id", "2"}, {"name", " Card "}, {"payment", "Stripe"}, {"icon", ""}});
    EXPECT_EQ(method.id, 2);
    EXPECT_EQ(method.name, "Card");
    EXPECT_EQ(method.icon, std::nullopt);
}

TEST(HostedCommerceRecords, Checkout) {
    // Without a type, the data decides: text gives type 1 and a boolean true gives type 2. Only a
    // real boolean true completes inline; the string "true" neither completes nor serves as a
    // payment URL. Null data is accepted when the type key is present, as in the row with type
    // "3".
    const struct {
        Json payload;
        int64_t type;
        std::optional<QString> paymentUrl;
        bool completedInline;
    } cases[] = {
        {Json{{"type", 0}, {"data", "https://pay.example/x"}}, 0, "https://pay.example/x", false},
        {Json{{"type", -1}, {"data", true}}, -1, std::nullopt, true},
        {Json{{"data", {{"type", 1}, {"data", " https://pay.example/y "}}}}, 1,
         "https://pay.example/y", false},
        {Json{{"data", "https://pay.example/z"}}, 1, "https://pay.example/z", false},
        {Json{{"data", true}}, 2, std::nullopt, true},
        {Json{{"type", 1}, {"data", "true"}}, 1, std::nullopt, false},
        {Json{{"type", 2}, {"data", "true"}}, 2, std::nullopt, false},
        {Json{{"type", "3"}, {"data", nullptr}}, 3, std::nullopt, false},
        {Json{{"type", 1}, {"data", 42}}, 1, "42", false},
        {Json(" https://pay.example/t "), 1, "https://pay.example/t", false},
    };
    for (const auto& c : cases) {
        const auto result = HostedCheckoutResult::fromPayload(c.payload);
        EXPECT_EQ(result.type, c.type) << c.payload.dump();
        EXPECT_EQ(result.paymentUrl(), c.paymentUrl) << c.payload.dump();
        EXPECT_EQ(result.completedInline(), c.completedInline) << c.payload.dump();
    }
    // Wraps a valid result in four "data" layers, which is deeper than the reader will unwrap, so
    // it must end in the error below. This bounds the descent.
    Json nested = Json{{"type", 1}, {"data", "x"}};
    for (int i = 0; i < 4; ++i) {
        nested = Json{{"data", nested}};
    }
    // A type without any data key is rejected, unlike a type with null data. An unwrapped false is
    // rejected too, since it names neither a URL nor a completed payment.
    for (const Json& bad : {Json{{"data", false}}, Json{{"type", 1}}, Json(" "), Json(), Json(5),
                            Json::array(), nested}) {
        EXPECT_TRUE(failsWithRecordFormat([&] { HostedCheckoutResult::fromPayload(bad); }))
            << bad.dump();
    }
}

TEST(HostedCommerceRecords, InviteOverview) {
    const HostedInviteOverview empty;
    // Having no invite data is a normal state, so these payloads give the default overview instead
    // of an error, with or without a "data" wrapper.
    for (const Json& payload : {Json::object(), Json(), Json("  "), Json{{"data", nullptr}},
                                Json{{"data", " "}}, Json{{"data", Json::object()}}}) {
        EXPECT_EQ(HostedInviteOverview::fromPayload(payload), empty) << payload.dump();
    }
    // A list is read by position; the two values missing after the third become 0.
    const auto listed = HostedInviteOverview::fromPayload(Json{{"stat", {3, "4", 5}}});
    EXPECT_EQ(listed.stats, (HostedInviteStats{3, 4, 5, 0, 0}));

    // The codes sit in a "data" wrapper of their own inside the outer one, and a numeric code is
    // turned into text.
    const auto mapped = HostedInviteOverview::fromPayload(
        Json{{"data",
              {{"codes", {{"data", {{{"code", "abc"}}, {{"code", 7}}}}}},
               {"stat",
                {{"registered_count", 2},
                 {"totalCommission", "10"},
                 {"commission_balance", 4},
                 {"available_commission", nullptr}}}}}});
    ASSERT_EQ(mapped.codes.size(), 2);
    EXPECT_EQ(mapped.codes[0].code, "abc");
    EXPECT_EQ(mapped.codes[1].code, "7");
    // The first alias present decides, even when it holds null.
    EXPECT_EQ(mapped.stats, (HostedInviteStats{2, 10, 0, 0, 0}));

    // A non-empty map with neither codes nor stat is an error, so an unexpected reply is not
    // mistaken for an empty overview.
    for (const Json& bad :
         {Json{{"registered_users", 1}}, Json{{"codes", {1}}}, Json{{"stat", "x"}}, Json(5)}) {
        EXPECT_TRUE(failsWithRecordFormat([&] { HostedInviteOverview::fromPayload(bad); }))
            << bad.dump();
    }
}

TEST(HostedCommerceRecords, CommissionPage) {
    const Json records = Json::array(
        {{{"trade_no", "A"}, {"get_amount", "15"}}, {{"trade_no", "B"}, {"get_amount", 5}}});
    // The total comes from the payload when it is readable, otherwise from the number of records:
    // "many" with two records gives 2. It may sit beside the list or inside "data", and a null
    // outer total lets the inner "9" through. A null list counts as empty but keeps the given
    // total of 4.
    const struct {
        Json payload;
        int records;
        int64_t total;
    } cases[] = {
        {Json{{"data", {{"total", 57}, {"data", records}}}}, 2, 57},
        {Json{{"data", records}}, 2, 2},
        {records, 2, 2},
        {Json{{"total", nullptr}, {"data", {{"total", "9"}, {"items", records}}}}, 2, 9},
        {Json{{"total", 3}, {"records", records}}, 2, 3},
        {Json{{"commission_records", records}, {"records", nullptr}}, 2, 2},
        {Json{{"data", nullptr}, {"total", 4}}, 0, 4},
        {Json::object(), 0, 0},
        {Json(), 0, 0},
        {Json{{"total", "many"}, {"records", records}}, 2, 2},
    };
    for (const auto& c : cases) {
        const auto page = HostedCommissionPage::fromPayload(c.payload);
        EXPECT_EQ(page.records.size(), c.records) << c.payload.dump();
        EXPECT_EQ(page.total, c.total) << c.payload.dump();
    }
    // The last field is 0 because the payload has no value for it.
    EXPECT_EQ(HostedCommissionPage::fromPayload(records).records[0],
              (HostedCommissionRecord{"A", 15, 0}));
    // A total without any list key is an error, although an empty map is not.
    for (const Json& bad : {Json{{"total", 1}}, Json{{"records", {1}}}, Json("text")}) {
        EXPECT_TRUE(failsWithRecordFormat([&] { HostedCommissionPage::fromPayload(bad); }))
            << bad.dump();
    }
}

TEST(HostedCommerceRecords, RegistrationUrl) {
    // Trailing slashes are removed and index.html is added unless the path already ends with it.
    // The register parameter replaces an existing query such as x=1, while the fragment stays
    // behind it. The code is percent-encoded, so "a&b c" cannot split into a second parameter. A
    // website without a scheme, or an empty website or code, gives an empty URL.
    const struct {
        QString website;
        QString code;
        QString url;
    } cases[] = {
        {"https://panel.example/shop//", "abc",
         "https://panel.example/shop/index.html?register=abc"},
        {"https://panel.example/index.html", "abc",
         "https://panel.example/index.html?register=abc"},
        {"https://panel.example", "abc", "https://panel.example/index.html?register=abc"},
        {"https://panel.example/?x=1#/register", "abc",
         "https://panel.example/index.html?register=abc#/register"},
        {" https://panel.example/ ", "a&b c",
         "https://panel.example/index.html?register=a%26b%20c"},
        {"panel.example", "abc", ""},
        {"https://panel.example", "", ""},
        {"", "abc", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostedInviteCode{c.code}.registrationUrl(c.website), c.url)
            << c.website.toStdString();
    }
}

} // namespace
} // namespace app
