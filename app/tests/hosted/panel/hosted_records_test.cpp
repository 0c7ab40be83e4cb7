/*
 * Checks the tolerant JSON readers and the hosted account records built from them. The first tests
 * fix how scalars, lists and wrapped collections are converted, and when a value falls back to a
 * default instead of raising the record format error. The later ones run fromJson on credentials,
 * accounts, subscriptions, configurations, notices and tickets, where the same conversions show up
 * in the fields. Values derived from those fields, such as remaining traffic and the effective
 * subscription URL, are checked as well.
 */
#include "hosted/panel/hosted_records.h"

#include "support/qt_text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using namespace hosted_json;

// Requires both the record format message and a missing status code, so a HostedApiException
// raised for another reason does not count. Returning a bool lets the callers attach the payload
// to a failed expectation.
bool isRecordFormatError(const std::function<void()>& read) {
    try {
        read();
    } catch (const HostedApiException& e) {
        return e.message() == hosted_messages::recordFormat() && !e.statusCode();
    }
    return false;
}

TEST(HostedTolerantReaders, Scalars) {
    // Each value goes through all four readers, since they disagree on purpose. Numbers are cut
    // towards zero and limited to the int64_t range, but a string must be a whole decimal or hex
    // integer that fits: 1e300 gives INT64_MAX, while "9223372036854775808" gives 0 or no value.
    // As booleans, numbers count when non-zero, strings only as "1" or "true" in any case and
    // without trimming, so "42" is false. asDouble turns "NaN", "Infinity" and "1e999" into 0.
    const struct {
        Json value;
        int64_t asInt;
        std::optional<int64_t> nullableInt;
        bool asBool;
        double asDouble;
    } cases[] = {
        {Json("42"), 42, 42, false, 42},
        {Json(42), 42, 42, true, 42},
        {Json(42.9), 42, 42, true, 42.9},
        {Json(-42.9), -42, -42, true, -42.9},
        {Json(" 42 "), 42, 42, false, 42},
        {Json("4.2"), 0, std::nullopt, false, 4.2},
        {Json(true), 0, std::nullopt, true, 0},
        {Json(false), 0, std::nullopt, false, 0},
        {Json(), 0, std::nullopt, false, 0},
        {Json(""), 0, std::nullopt, false, 0},
        {Json("0"), 0, 0, false, 0},
        {Json("1"), 1, 1, true, 1},
        {Json("TRUE"), 0, std::nullopt, true, 0},
        {Json(" true"), 0, std::nullopt, false, 0},
        {Json("yes"), 0, std::nullopt, false, 0},
        {Json(0), 0, 0, false, 0},
        {Json(0.0), 0, 0, false, 0},
        {Json("0x1F"), 31, 31, false, 0},
        {Json("-0X10"), -16, -16, false, 0},
        {Json("+7"), 7, 7, false, 7},
        {Json("9223372036854775807"), INT64_MAX, INT64_MAX, false, 9223372036854775807.0},
        {Json("9223372036854775808"), 0, std::nullopt, false, 9223372036854775808.0},
        {Json("-9223372036854775808"), INT64_MIN, INT64_MIN, false, -9223372036854775808.0},
        {Json(1e300), INT64_MAX, INT64_MAX, true, 1e300},
        {Json(18446744073709551615ULL), INT64_MAX, INT64_MAX, true, 18446744073709551615.0},
        {Json(" 1e3 "), 0, std::nullopt, false, 1000},
        {Json("NaN"), 0, std::nullopt, false, 0},
        {Json("Infinity"), 0, std::nullopt, false, 0},
        {Json("1e999"), 0, std::nullopt, false, 0},
        {Json::array({1}), 0, std::nullopt, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(asInt(c.value), c.asInt) << c.value.dump();
        EXPECT_EQ(asNullableInt(c.value), c.nullableInt) << c.value.dump();
        EXPECT_EQ(asBool(c.value), c.asBool) << c.value.dump();
        EXPECT_DOUBLE_EQ(asDouble(c.value), c.asDouble) << c.value.dump();
    }
    EXPECT_EQ(nullableString(Json()), std::nullopt);
    // Blank text counts as no value, the same as null.
    EXPECT_EQ(nullableString(Json("  ")), std::nullopt);
    EXPECT_EQ(nullableString(Json(" a ")), "a");
    EXPECT_EQ(nullableString(Json(5)), "5");
}

TEST(HostedTolerantReaders, Lists) {
    // Numbers become text, entries are trimmed, and null or blank entries are dropped, so the
    // result can be shorter than the input.
    EXPECT_EQ(asStringList(Json::array({1, nullptr, " a ", ""})), (QStringList{"1", "a"}));
    EXPECT_EQ(asStringList(Json::object()), QStringList{});
    EXPECT_EQ(asStringList(Json()), QStringList{});
    EXPECT_EQ(asStringList(Json(" ")), QStringList{});
    // Only empty values stand for an empty list. A lone scalar is an error and is not wrapped into
    // a list of one.
    EXPECT_TRUE(isRecordFormatError([] { asStringList(Json("a")); }));
    EXPECT_TRUE(isRecordFormatError([] { asStringList(Json(1)); }));

    EXPECT_TRUE(isEmptyPayload(Json()));
    EXPECT_TRUE(isEmptyPayload(Json(" ")));
    EXPECT_TRUE(isEmptyPayload(Json::object()));
    // An empty array is already a usable list and 0 is a real value, so neither counts as an empty
    // payload.
    EXPECT_FALSE(isEmptyPayload(Json::array()));
    EXPECT_FALSE(isEmptyPayload(Json(0)));

    // A null does not end the search: "a" holds 1 and is returned. If the keys found hold only
    // null the result is a JSON null, and if no key exists it is nullopt, so callers can tell the
    // two apart.
    EXPECT_EQ(firstValue(Json{{"b", nullptr}, {"a", 1}}, {"a", "b"}), Json(1));
    EXPECT_EQ(firstValue(Json{{"b", nullptr}}, {"a", "b"}), Json());
    EXPECT_EQ(firstValue(Json{{"c", 1}}, {"a", "b"}), std::nullopt);
    EXPECT_EQ(intAt(Json::array({"3", 4}), 1), 4);
    // An index past the end reads as 0 instead of throwing.
    EXPECT_EQ(intAt(Json::array({"3", 4}), 2), 0);
    EXPECT_TRUE(isRecordFormatError([] { requireMap(Json::array()); }));
}

TEST(HostedTolerantReaders, CollectionFromPayload) {
    const Json list = Json::array({{{"id", 1}}});
    // Puts the value inside the given number of nested "data" maps.
    const auto wrap = [](Json inner, int times) {
        for (int i = 0; i < times; ++i) {
            inner = Json{{"data", inner}};
        }
        return inner;
    };
    // The reader looks for the caller's key, here "tickets", and otherwise descends through
    // "data". Four layers are accepted and a fifth is an error, which bounds the descent. The
    // named key wins even when "data" beside it is unusable. Null, blank text and an empty map
    // under "data" mean an empty list, while "items" was not asked for and is rejected.
    const struct {
        Json value;
        std::optional<Json> result; // none: the record format error
    } cases[] = {
        {Json::array(), Json::array()},
        {list, list},
        {Json{{"data", {{"tickets", list}}}}, list},
        {Json{{"tickets", list}, {"data", "x"}}, list},
        {wrap(list, 3), list},
        {wrap(list, 4), list},
        {wrap(list, 5), std::nullopt},
        {Json{{"data", nullptr}}, Json::array()},
        {Json{{"data", " "}}, Json::array()},
        {Json{{"data", Json::object()}}, Json::array()},
        {Json{{"items", list}}, std::nullopt},
        {Json("text"), std::nullopt},
        {Json(), Json::array()},
        {Json{{"data", 5}}, std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.result) {
            EXPECT_EQ(collectionFromPayload(c.value, {"tickets"}), *c.result) << c.value.dump();
        } else {
            EXPECT_TRUE(isRecordFormatError([&] { collectionFromPayload(c.value, {"tickets"}); }))
                << c.value.dump();
        }
    }
}

TEST(HostedRecords, AuthData) {
    EXPECT_EQ(HostedAuthData::fromJson(Json{{"auth_data", " Bearer x "}}).authData, "Bearer x");
    // A "token" entry does not replace auth_data; without a non-blank auth_data there is no
    // session to build, and the error has its own message instead of the record format one.
    for (const Json& map : {Json{{"auth_data", "   "}}, Json{{"token", "t"}}, Json::object()}) {
        try {
            HostedAuthData::fromJson(map);
            // Reached only when no exception was thrown; without it a silent success would pass
            // the test.
            ADD_FAILURE() << map.dump();
        } catch (const HostedApiException& e) {
            EXPECT_EQ(e.message(), hosted_messages::missingCredential());
            EXPECT_FALSE(e.statusCode());
        }
    }
}

TEST(HostedRecords, AccountAndSubscription) {
    const auto account = HostedAccount::fromJson(Json{{"email", "a@b.c"},
                                                      {"transfer_enable", "1024"},
                                                      {"expired_at", nullptr},
                                                      {"balance", 12.7},
                                                      {"banned", "1"},
                                                      {"avatar_url", " "}});
    EXPECT_EQ(account.email, "a@b.c");
    EXPECT_EQ(account.transferEnable, 1024);
    // A null expiry reads as 0, so the field alone cannot tell a missing expiry from a stored 0.
    EXPECT_EQ(account.expiredAt, 0);
    // Fractions are cut, not rounded: 12.7 becomes 12.
    EXPECT_EQ(account.balance, 12);
    EXPECT_TRUE(account.banned);
    EXPECT_EQ(account.avatarUrl, std::nullopt);

    // The title is used only when the name has no value; with both present the name wins. A plan
    // given as plain text leaves the name empty rather than failing.
    EXPECT_EQ(HostedSubscription::fromJson(Json{{"plan", {{"name", nullptr}, {"title", "Gold"}}}})
                  .planName,
              "Gold");
    EXPECT_EQ(
        HostedSubscription::fromJson(Json{{"plan", {{"name", "Pro"}, {"title", "Gold"}}}}).planName,
        "Pro");
    EXPECT_EQ(HostedSubscription::fromJson(Json{{"plan", "Gold"}}).planName, "");

    // Used traffic is upload plus download, and both results are clamped. With 100 in total, 30 +
    // 90 = 120 leaves 0 and a progress of 1, while 30 + 20 = 50 leaves 50 and 0.5. A total of 0 or
    // below gives 0 for both, which avoids a division by zero. The last row needs a sum that does
    // not overflow when both counters are INT64_MAX.
    const struct {
        int64_t total, up, down, remaining;
        double progress;
    } usage[] = {
        {100, 30, 90, 0, 1}, {100, 30, 20, 50, 0.5}, {0, 5, 5, 0, 0},
        {-1, 0, 0, 0, 0},    {100, -50, 0, 100, 0},  {INT64_MAX, INT64_MAX, INT64_MAX, 0, 1},
    };
    for (const auto& u : usage) {
        HostedSubscription s;
        s.transferEnable = u.total;
        s.upload = u.up;
        s.download = u.down;
        EXPECT_EQ(s.remaining(), u.remaining) << u.total << " " << u.up << " " << u.down;
        EXPECT_DOUBLE_EQ(s.progress(), u.progress) << u.total << " " << u.up << " " << u.down;
    }
}

TEST(HostedRecords, EffectiveSubscribeUrl) {
    // The token is added only where the URL has none: a filled token parameter stays, an empty one
    // is filled in place, and otherwise the parameter goes last. A blank token changes nothing.
    // The value is percent-encoded, so "a b&c" remains one parameter, and text that is not a valid
    // URL comes back unchanged.
    const struct {
        QString url;
        QString token;
        QString effective;
    } cases[] = {
        {"https://s.example/sub?flag=clash", "abc", "https://s.example/sub?flag=clash&token=abc"},
        {"https://s.example/sub?token=old&x=1", "abc", "https://s.example/sub?token=old&x=1"},
        {"https://s.example/sub?token=&x=1", "abc", "https://s.example/sub?token=abc&x=1"},
        {"https://s.example/sub", " ", "https://s.example/sub"},
        {" https://s.example/sub ", "abc", "https://s.example/sub?token=abc"},
        {"https://s.example/sub?x=1", "a b&c", "https://s.example/sub?x=1&token=a%20b%26c"},
        {"https://exa mple/%zz", "abc", "https://exa mple/%zz"},
    };
    for (const auto& c : cases) {
        HostedSubscription s;
        // The field is set directly and not through fromJson, so the row with outer spaces is
        // trimmed here before the call.
        s.subscribeUrl = c.url.trimmed();
        s.token = c.token;
        EXPECT_EQ(s.effectiveSubscribeUrl(), c.effective) << c.url.toStdString();
    }
}

TEST(HostedRecords, GuestUserNoticeTicket) {
    // A null is_recaptcha lets recaptcha_enable decide, but an explicit 0 is an answer and
    // switches it off in the next check.
    EXPECT_TRUE(
        HostedGuestConfig::fromJson(Json{{"is_recaptcha", nullptr}, {"recaptcha_enable", 1}})
            .isRecaptcha);
    EXPECT_FALSE(HostedGuestConfig::fromJson(Json{{"is_recaptcha", 0}, {"recaptcha_enable", 1}})
                     .isRecaptcha);
    EXPECT_EQ(HostedGuestConfig::fromJson(Json{{"app_url", " https://x "}}).appUrl, "https://x");

    EXPECT_EQ(HostedUserConfig::fromJson(Json::object()).currencySymbol, "¥");
    // A blank symbol is treated like a missing one and takes the default.
    EXPECT_EQ(HostedUserConfig::fromJson(Json{{"currency_symbol", " "}}).currencySymbol, "¥");
    EXPECT_EQ(HostedUserConfig::fromJson(Json{{"currency_symbol", "$"}}).currencySymbol, "$");
    EXPECT_EQ(
        HostedUserConfig::fromJson(Json{{"withdraw_methods", {"alipay", " "}}}).withdrawMethods,
        QStringList{"alipay"});
    // A lone string is not accepted as a list of one method, the same rule asStringList follows.
    EXPECT_TRUE(isRecordFormatError([] {
        HostedUserConfig::fromJson(Json{{"withdraw_methods", "alipay"}});
    }));

    const auto notice = HostedNotice::fromJson(Json{{"id", "7"},
                                                    {"title", " T "},
                                                    {"content", "<p>Hello&nbsp;<b>World</b></p>"},
                                                    {"tags", {"a"}},
                                                    {"created_at", 1700000000}});
    EXPECT_EQ(notice.id, 7);
    EXPECT_EQ(notice.title, "T");
    EXPECT_EQ(notice.contentSummary(), "Hello World");
    EXPECT_EQ(notice.contentText(), "Hello World");
    // Malformed tags reject the whole notice; they are not dropped quietly.
    EXPECT_TRUE(isRecordFormatError([] { HostedNotice::fromJson(Json{{"tags", 5}}); }));
    HostedNotice longNotice;
    longNotice.content = QString(9000, 'x');
    // The summary and the full text share one input but have different limits, 180 and 8000
    // characters, each followed by one ellipsis when text was cut.
    EXPECT_EQ(longNotice.contentSummary().size(), 181);
    EXPECT_EQ(longNotice.contentText().size(), 8001);

    // Only levels 0 to 2 have a priority of their own. Values on either side become unknown, so an
    // unexpected level is neither cast to an invalid enumerator nor treated as an error.
    const struct {
        Json level;
        HostedTicketPriority priority;
    } priorities[] = {{Json(0), HostedTicketPriority::low},
                      {Json(1), HostedTicketPriority::medium},
                      {Json("2"), HostedTicketPriority::high},
                      {Json(5), HostedTicketPriority::unknown},
                      {Json(-1), HostedTicketPriority::unknown}};
    for (const auto& p : priorities) {
        EXPECT_EQ(HostedTicket::fromJson(Json{{"level", p.level}}).priority(), p.priority)
            << p.level.dump();
    }
}

} // namespace
} // namespace app
