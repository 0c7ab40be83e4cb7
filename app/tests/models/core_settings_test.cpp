/*
 * Checks the settings meant for the core: how PatchClashConfig and its Tun and Dns parts read
 * JSON, how they compare, and what Tun is derived for a route mode. Tun and Dns objects with bad
 * content fall back to their defaults, while a section of the wrong JSON type fails the read with
 * its path. Input and output spellings are not always the same, so several tests compare the
 * written text as well.
 */
#include "models/core_settings.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace app {
namespace {

PatchClashConfig readPatch(const char* json) {
    return recordFromJson<PatchClashConfig>(Json::parse(json));
}

TEST(PatchClashConfig, EmptyObjectIsTheDefault) {
    const PatchClashConfig settings = readPatch("{}");
    EXPECT_EQ(settings, PatchClashConfig{});
    const Json written = toJson(settings);
    EXPECT_TRUE(written.contains("global-ua"));
    // An unset user agent is written as null, so the key is present either way.
    EXPECT_TRUE(written["global-ua"].is_null());
    EXPECT_EQ(written["external-controller"], "");
    EXPECT_EQ(written["geox-url"].size(), 4u);
    // The written object keeps its order, which makes its first key predictable.
    EXPECT_EQ(written["geox-url"].begin().key(), "mmdb");
    EXPECT_TRUE(debugString(settings).startsWith(u"PatchClashConfig(mixedPort: 7890, "));
}

TEST(PatchClashConfig, FieldReading) {
    EXPECT_EQ(readPatch(R"({"mixed-port": 7890.9})").mixedPort, 7890);
    // An unknown text falls back to always, but a value that is no text at all fails, as the table
    // below shows.
    EXPECT_EQ(readPatch(R"({"find-process-mode": "sometimes"})").findProcessMode,
              FindProcessMode::always);
    EXPECT_EQ(readPatch(R"({"find-process-mode": "off"})").findProcessMode, FindProcessMode::off);
    // A bad TUN or resolver object falls back to its defaults as a whole.
    const auto badTun = readPatch(R"({"tun": {"enable": true, "stack": "lwip"}})");
    EXPECT_EQ(badTun.tun, Tun{});
    // The document asked for enable, yet the unknown stack discards that too, so a half-understood
    // TUN object does not switch TUN on.
    EXPECT_FALSE(badTun.tun.enable);
    EXPECT_EQ(readPatch(R"({"dns": {"enable": false, "listen": 53}})").dns, Dns{});
    EXPECT_EQ(readPatch(R"({"dns": {"fallback-filter": {"geoip": "yes"}}})").dns, Dns{});
    EXPECT_FALSE(readPatch(R"({"dns": {"enable": false}})").dns.enable);

    const auto geo = readPatch(R"({"geox-url": {"geoip": "https://m.example/geoip.dat"}})");
    // A given map replaces the four default addresses and is not merged into them, so one entry in
    // means one entry out.
    ASSERT_EQ(geo.geoXUrl.size(), 1u);
    EXPECT_EQ(geo.geoXUrl.value(GeoResource::GEOIP), u"https://m.example/geoip.dat");
    // Reading takes "geoip", but writing gives "geo-ip"; the two directions use different key
    // spellings.
    EXPECT_EQ(toJson(geo)["geox-url"].dump(), R"({"geo-ip":"https://m.example/geoip.dat"})");

    // Mode texts and resource names are case-sensitive. A dns or tun value that is no object fails
    // here, in contrast to the recovery above.
    const std::pair<const char*, const char*> failures[] = {
        {R"({"dns": "8.8.8.8"})", "dns: expected object, got string"},
        {R"({"tun": []})", "tun: expected object, got array"},
        {R"({"mode": "Rule"})",
         "mode: unknown value \"Rule\" (supported: \"rule\", \"global\", \"direct\")"},
        {R"({"geox-url": {"GEOIP": "u"}})",
         "geox-url.GEOIP: Invalid argument (value): Invalid geo resource: \"GEOIP\""},
        {R"({"geox-url": {"asn": 1}})", "geox-url.asn: expected string, got number"},
        {R"({"hosts": {"a.lan": 1}})", "hosts.a.lan: expected string, got number"},
        {R"({"find-process-mode": 1})", "find-process-mode: expected string, got number"},
        {R"({"allow-lan": "true"})", "allow-lan: expected boolean, got string"},
    };
    for (const auto& [json, error] : failures) {
        EXPECT_EQ(test::errorOf([&] { readPatch(json); }), error) << json;
    }
}

TEST(Tun, SafeReadingAndTheTunHandedToTheCore) {
    EXPECT_EQ(Tun::safeFormJson(Json()), Tun{});
    EXPECT_EQ(Tun::safeFormJson(Json::parse(R"({"device": 5})")), Tun{});
    EXPECT_EQ(Tun::safeFormJson(Json::parse(R"({"device": "wg0"})")).device, u"wg0");
    Tun tun;
    tun.autoRoute = false;
    tun.routeAddress = {u"10.0.0.0/8"_qs};
    tun.device = u"utun3"_qs;
    // Both modes override the stored routing choices: autoRoute turns from false to true and the
    // address list is emptied. The device name is carried over.
    for (RouteMode mode : {RouteMode::config, RouteMode::bypassPrivate}) {
        const Tun real = tun.getRealTun(mode);
        EXPECT_TRUE(real.autoRoute);
        EXPECT_TRUE(real.routeAddress.isEmpty());
        EXPECT_EQ(real.device, u"utun3");
    }
}

TEST(Dns, PolicyOrderDoesNotCountButListOrderDoes) {
    Dns a;
    Dns b;
    b.nameserverPolicy.clear();
    // Fills b with the same policies in reverse. The iterator starts at end(), which must not be
    // dereferenced, so it steps back before each use and the loop stops once begin() has been
    // copied.
    for (auto it = a.nameserverPolicy.end(); it != a.nameserverPolicy.begin();) {
        --it;
        b.nameserverPolicy.insert(it->first, it->second);
    }
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    // Name servers are compared by position, so the same servers in another order make different
    // settings.
    std::reverse(b.nameserver.begin(), b.nameserver.end());
    EXPECT_NE(a, b);
    // "fakeIp" is the enumerator's name, while the JSON text is "fake-ip". The unknown text resets
    // the whole Dns object.
    EXPECT_EQ(Dns::safeDnsFromJson(Json::parse(R"({"enhanced-mode": "fakeIp"})")), Dns{});
    EXPECT_EQ(Dns::safeDnsFromJson(Json::parse(R"({"enhanced-mode": "hosts"})")).enhancedMode,
              DnsMode::hosts);
}

TEST(PatchClashConfig, CopiesChangeOnlyWhatTheyName) {
    PatchClashConfig settings;
    settings.globalUa = u"clash.meta"_qs;
    PatchClashConfig copy = settings;
    EXPECT_EQ(copy, settings);
    copy.globalUa.reset();
    EXPECT_NE(copy, settings);
    // Starting again from the original leaves the nested geoip flag as the sole difference, which
    // shows that equality reaches two levels down.
    copy = settings;
    copy.dns.fallbackFilter.geoip = false;
    EXPECT_NE(copy, settings);
    EXPECT_EQ(copy.dns.listen, settings.dns.listen);
}

} // namespace
} // namespace app
