/*
 * Checks the records exchanged with the core: actions going out, replies and events coming back,
 * and the delay, provider and proxy data they carry. Most tests parse a JSON text with
 * recordFromJson and compare fields, defaults or the error message; some write the record again to
 * see its outgoing form. The last test builds UpdateParams from settings plus a separately derived
 * Tun.
 */
#include "models/core.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(ActionResult, ReplyReading) {
    const auto init =
        recordFromJson<ActionResult>(Json::parse(R"({"method":"getIsInit","data":true,"id":"x"})"));
    EXPECT_EQ(init.method, ActionMethod::getIsInit);
    EXPECT_EQ(init.data.json(), true);
    EXPECT_EQ(init.id, u"x"_qs);
    // A reply without a code counts as a success, so a failure has to be stated explicitly with
    // -1.
    EXPECT_EQ(init.code, ResultType::success);
    EXPECT_EQ(recordFromJson<ActionResult>(
                  Json::parse(R"({"method":"getIsInit","data":true,"id":"x","code":-1})"))
                  .code,
              ResultType::error);
    // The method is the one required field here; data and id may both be missing.
    EXPECT_EQ(recordFromJson<ActionResult>(Json::parse(R"({"method":"stopTun"})")).method,
              ActionMethod::stopTun);

    const std::pair<const char*, const char*> failures[] = {
        {R"({"data":1})", "method: missing required value"},
        {R"({"method":"nope"})", "method: unknown value \"nope\""},
        {R"({"method":"crash","code":1})", "code: unknown value 1 (supported: 0, -1)"},
        {R"({"method":"crash","id":5})", "id: expected string, got number"},
    };
    for (const auto& [json, error] : failures) {
        // Only as much of the message as the expected text is long gets compared, so the row for
        // "nope" need not repeat the text that follows the unknown value. A message shorter than
        // expected still fails.
        EXPECT_EQ(test::errorOf([&] {
                      recordFromJson<ActionResult>(Json::parse(json));
                  }).substr(0, std::string(error).size()),
                  error)
            << json;
    }
}

TEST(Action, IdsNameTheMethodAndNeverRepeat) {
    // Both actions have the same method and data, so the ids can differ only in what follows the
    // "#".
    const Action a = Action::create(ActionMethod::getConfig, Json("1"));
    const Action b = Action::create(ActionMethod::getConfig, Json("1"));
    EXPECT_TRUE(a.id.startsWith(u"getConfig#"));
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(toJson(a)["data"], "1");
}

TEST(CoreEvent, TypeIsRequired) {
    EXPECT_THROW(recordFromJson<CoreEvent>(Json::parse(R"({"data":"x"})")), JsonReadError);
    // The payload stays raw JSON, whatever the event type.
    const auto loaded = recordFromJson<CoreEvent>(Json::parse(R"({"type":"loaded","data":"p1"})"));
    EXPECT_EQ(loaded.type, CoreEventType::loaded);
    EXPECT_EQ(loaded.data.json(), "p1");
}

TEST(Delay, ValuesAreCutToIntegers) {
    // Cutting drops the fraction, so 12.7 gives 12 and not 13.
    EXPECT_EQ(recordFromJson<Delay>(Json::parse(R"({"name":"a","url":"u","value":12.7})")).value,
              12);
    // A missing value reads as no result, while a missing url is an error.
    EXPECT_EQ(recordFromJson<Delay>(Json::parse(R"({"name":"a","url":"u"})")).value, std::nullopt);
    EXPECT_THROW(recordFromJson<Delay>(Json::parse(R"({"name":"a"})")), JsonReadError);
}

TEST(ExternalProvider, SubscriptionInfoComesInTheCoresForm) {
    const auto provider = recordFromJson<ExternalProvider>(Json::parse(R"({
        "name": "p1", "type": "Proxy", "count": 3.9, "vehicle-type": "HTTP",
        "update-at": "2024-05-01T10:30:12.123456789+02:00",
        "subscription-info": {"Upload": 1, "Download": 2.5, "Total": 10}})"));
    EXPECT_EQ(provider.count, 3);
    // The core capitalises these keys. Download 2.5 is cut to 2, and the missing expiry becomes 0.
    EXPECT_EQ(provider.subscriptionInfo, (SubscriptionInfo{1, 2, 10, 0}));
    // The offset is applied and the fraction cut to milliseconds: 10:30:12.123456789 at +02:00 is
    // 08:30:12.123 in UTC.
    EXPECT_EQ(provider.updateAt.toMSecsSinceEpoch(),
              QDateTime::fromString(u"2024-05-01T08:30:12.123Z"_qs, Qt::ISODateWithMs)
                  .toMSecsSinceEpoch());
    EXPECT_EQ(provider.updatingKey(), u"provider_p1");
    const Json written = toJson(provider);
    // Writing uses lower-case keys, so the output is not in the capitalised form that the core
    // sends.
    EXPECT_EQ(written["subscription-info"].dump(),
              R"({"upload":1,"download":2,"total":10,"expire":0})");
    EXPECT_EQ(written["update-at"], "2024-05-01T08:30:12.123Z");

    // Dates must parse, and a number given as text is not converted. The path in the second row
    // keeps the capital of the incoming key.
    const std::pair<const char*, const char*> failures[] = {
        {R"({"name":"p","type":"t","count":1,"vehicle-type":"v","update-at":"soon"})",
         "update-at: invalid date-time \"soon\""},
        {R"({"name":"p","type":"t","count":1,"vehicle-type":"v","update-at":"2024-01-01",
             "subscription-info":{"Total":"10"}})",
         "subscription-info.Total: expected integer, got string"},
        {R"({"name":"p","type":"t","vehicle-type":"v","update-at":"2024-01-01"})",
         "count: missing required value"},
    };
    for (const auto& [json, error] : failures) {
        EXPECT_EQ(test::errorOf([&] { recordFromJson<ExternalProvider>(Json::parse(json)); }),
                  error)
            << json;
    }
    // No subscription data gives no value, which differs from an allowance of zeros.
    EXPECT_EQ(subscriptionInfoFormCore(Json()), std::nullopt);
}

TEST(ProxiesData, ProxiesCompareByContentAndNamesByOrder) {
    // Against a, b swaps just the keys of the proxies object and c swaps just the names in the
    // list. Key order carries no meaning, but list order does.
    const auto a = recordFromJson<ProxiesData>(Json::parse(
        R"({"proxies":{"A":{"type":"Direct"},"B":{"type":"Reject"}},"all":["A","B"]})"));
    const auto b = recordFromJson<ProxiesData>(Json::parse(
        R"({"proxies":{"B":{"type":"Reject"},"A":{"type":"Direct"}},"all":["A","B"]})"));
    const auto c = recordFromJson<ProxiesData>(Json::parse(
        R"({"proxies":{"A":{"type":"Direct"},"B":{"type":"Reject"}},"all":["B","A"]})"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    EXPECT_NE(a, c);
    // An empty array is not accepted in place of an empty object.
    EXPECT_THROW(recordFromJson<ProxiesData>(Json::parse(R"({"proxies":[],"all":[]})")),
                 JsonReadError);
    EXPECT_THROW(recordFromJson<ProxiesData>(Json::parse(R"({"proxies":{},"all":[1]})")),
                 JsonReadError);
}

TEST(UpdateParams, TakesTheRunningSubsetOfTheSettings) {
    PatchClashConfig settings;
    settings.mixedPort = 7999;
    settings.mode = Mode::global;
    Tun tun;
    tun.enable = true;
    // The Tun is passed separately because the derived one is to be sent: settings.tun is left at
    // its defaults here, so the enabled flag checked below can only come from the second argument.
    const UpdateParams params = UpdateParams::from(settings, tun.getRealTun(RouteMode::config));
    EXPECT_EQ(params.mixedPort, 7999);
    EXPECT_EQ(params.mode, Mode::global);
    EXPECT_TRUE(params.tun.autoRoute);
    const Json written = toJson(params);
    EXPECT_EQ(written["external-controller"], "");
    EXPECT_EQ(written["tun"]["enable"], true);
    EXPECT_TRUE(debugString(ChangeProxyParams{u"G"_qs, u"P"_qs})
                    .startsWith(u"ChangeProxyParams(groupName: G, proxyName: P)"));
}

} // namespace
} // namespace app
