/*
 * Takes the hosted landing proxy from lenient JSON parsing, through the rewrite of a Clash
 * configuration map, to its storage as a secret. The parsing and rewrite tests work on JSON
 * literals and need no set-up. The controller tests hand one shared storage object to several
 * controllers in turn, so a later controller sees just what an earlier one left in storage, as
 * after a restart. Calls that return a task go through test::await, which also brings their
 * exceptions back into the test body.
 */
#include "core/runtime_config/landing_proxy.h"

#include "common/base/errors.h"
#include "support/async.h"
#include "support/memory_secret_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace app {
namespace {

using MemoryStorage = test::MemorySecretStore;

// A value that cannot be used gives its field's default instead of an error: "80a" and null both
// give port 1080. Text is read as a number but not as a boolean, so "false" leaves udp true and
// "true" leaves enabled false. The range is no concern of the parser: 70000 comes through, and
// isConfigured is what turns such ports down.
TEST(LandingProxyConfig, FromJsonIsLenient) {
    struct Case {
        const char* json;
        int64_t port;
        bool udp;
        bool enabled;
    };
    const Case cases[] = {
        {R"({"port": "8080"})", 8080, true, false},    {R"({"port": "80a"})", 1080, true, false},
        {R"({"port": null})", 1080, true, false},      {R"({"port": 70000})", 70000, true, false},
        {R"({"udp": "false"})", 1080, true, false},    {R"({"udp": false})", 1080, false, false},
        {R"({"enabled": "true"})", 1080, true, false}, {R"({"enabled": true})", 1080, true, true},
    };
    for (const auto& c : cases) {
        const auto config = HostedLandingProxyConfig::fromJson(Json::parse(c.json));
        EXPECT_EQ(config.port, c.port) << c.json;
        EXPECT_EQ(config.udp, c.udp) << c.json;
        EXPECT_EQ(config.enabled, c.enabled) << c.json;
    }
    // Name, server and entry group lose their outer spaces here, while user name and password keep
    // theirs, since spaces may belong to a credential.
    const auto full = HostedLandingProxyConfig::fromJson(Json::parse(
        R"({"protocol": "http", "name": " n ", "server": " h ", "username": " u ",
            "password": " p ", "entry_group_name": " G "})"));
    EXPECT_EQ(full.protocol, HostedLandingProtocol::http);
    EXPECT_EQ(full.server, "h");
    EXPECT_EQ(full.username, " u ");
    EXPECT_EQ(full.entryGroupName, "G");
    // Protocol names are matched with their case, so "HTTP" is unknown and falls back to socks5.
    EXPECT_EQ(HostedLandingProxyConfig::fromJson(Json::parse(R"({"protocol": "HTTP"})")).protocol,
              HostedLandingProtocol::socks5);
    EXPECT_EQ(HostedLandingProxyConfig::fromJson(full.toJson()), full);
    // Comparing the dumped text pins the order of the keys as well as their values. Port 1080 and
    // udp true come from the defaults, as the input names neither.
    EXPECT_EQ(full.toJson().dump(),
              R"({"enabled":false,"protocol":"http","name":"n","server":"h","port":1080,)"
              R"("username":" u ","password":" p ","udp":true,"entry_group_name":"G"})");
}

// Spaces around the host are tolerated, but a space inside it, a scheme or a slash is not. Ports 0
// and 65536 lie just outside the accepted range, and 65535 is its upper end.
TEST(LandingProxyConfig, IsConfigured) {
    struct Case {
        const char* server;
        int64_t port;
        bool configured;
    };
    const Case cases[] = {
        {"land.example", 1080, true},  {"  land.example  ", 65535, true},
        {"land example", 1080, false}, {"socks5://land", 1080, false},
        {"land/path", 1080, false},    {"", 1080, false},
        {"land.example", 0, false},    {"land.example", 65536, false},
    };
    for (const auto& c : cases) {
        // The enabled flag keeps its default of false, so being configured is shown to be
        // independent of being switched on.
        HostedLandingProxyConfig config;
        config.server = QString::fromUtf8(c.server);
        config.port = c.port;
        EXPECT_EQ(config.isConfigured(), c.configured) << c.server << ":" << c.port;
    }
}

// The extra text is pasted in before the closing brace, so it has to begin with a comma, as in: ,
// "username": " u ". The server carries outer spaces so that each injection built on this also has
// to trim it.
Json landing(const char* extra = "") {
    std::string text = R"({"enabled": true, "server": " land.example ", "port": 1080)";
    text += extra;
    text += "}";
    return Json::parse(text);
}

// Three ways to be inactive: no settings, a server that is not enabled, and enabled without a
// server. Each returns an equal map and throws nothing, although this map has no group the proxy
// could enter through.
TEST(InjectLandingProxy, InactiveLeavesTheMap) {
    const Json config = Json::parse(R"({"rules": ["MATCH,Proxy"]})");
    EXPECT_EQ(injectHostedLandingProxy(config, Json()), config);
    EXPECT_EQ(injectHostedLandingProxy(config, Json::parse(R"({"server": "x"})")), config);
    EXPECT_EQ(injectHostedLandingProxy(config, Json::parse(R"({"enabled": true})")), config);
}

// The wished group "Nope" does not exist, so the target of the final rule, Proxy, becomes the
// entry group. Rules that point at Proxy are then sent to the landing group, while the one for
// Auto stays. The list entries "junk" and 3 are not maps and do not appear in the result.
TEST(InjectLandingProxy, LastRuleChoosesTheEntryGroup) {
    const Json config = Json::parse(R"({
        "proxies": [{"name": "n1", "type": "vmess"}, "junk"],
        "proxy-groups": [{"name": "Proxy", "type": "select"}, {"name": "Auto", "type": "url-test"}, 3],
        "rules": ["DOMAIN,a.com,Auto", "MATCH,Proxy"],
        "sub-rules": {"s": ["NETWORK,udp,Proxy,no-resolve", "MATCH,DIRECT"]}})");
    const Json out = injectHostedLandingProxy(
        config, landing(R"(, "username": " ", "password": "  ", "entry_group_name": "Nope")"));
    EXPECT_EQ(out["rules"],
              Json::parse(R"(["DOMAIN,a.com,Auto", "MATCH,__QUILL_LANDING_GROUP__"])"));
    // Sub-rules are rewritten too. The target here is not the last field: the option after it has
    // to be recognised and kept in place.
    EXPECT_EQ(out["sub-rules"]["s"],
              Json::parse(R"(["NETWORK,udp,__QUILL_LANDING_GROUP__,no-resolve", "MATCH,DIRECT"])"));
    // The blank user name is left out, but the password of two spaces is kept, because only the
    // user name is trimmed before the check for emptiness. The dialer-proxy member names the entry
    // group, so the landing server is itself dialled through the airport's nodes.
    EXPECT_EQ(out["proxies"], Json::parse(R"([{"name": "n1", "type": "vmess"},
                  {"name": "__QUILL_LANDING_PROXY__", "type": "socks5", "server": "land.example",
                   "port": 1080, "dialer-proxy": "Proxy", "password": "  ", "udp": true}])"));
    // Two valid groups and the appended landing group; the number 3 from the input is gone.
    EXPECT_EQ(out["proxy-groups"].size(), 3u);
    EXPECT_EQ(out["proxy-groups"][2],
              Json::parse(R"({"name": "__QUILL_LANDING_GROUP__", "type": "select", "hidden": true,
                              "proxies": ["__QUILL_LANDING_PROXY__"]})"));
    EXPECT_EQ(config["rules"][1], "MATCH,Proxy");
}

// A wished group that exists wins over the final rule: " A " is trimmed to A, so the rule for A is
// redirected and MATCH,B stays as it was.
TEST(InjectLandingProxy, PreferredGroupAndHttp) {
    const Json config = Json::parse(R"({"proxy-groups": [{"name": "A", "type": "select"},
        {"name": "B", "type": "select"}], "rules": ["DOMAIN,x,A", "MATCH,B"]})");
    const Json out = injectHostedLandingProxy(
        config, landing(R"(, "protocol": "http", "username": " u ", "entry_group_name": " A ")"));
    EXPECT_EQ(out["rules"], Json::parse(R"(["DOMAIN,x,__QUILL_LANDING_GROUP__", "MATCH,B"])"));
    const Json& proxy = out["proxies"][0];
    EXPECT_EQ(proxy["type"], "http");
    // fromJson kept the spaces of " u "; they are removed only here, at injection.
    EXPECT_EQ(proxy["username"], "u");
    // The udp member is written for socks5 but not for http, even though the setting defaults to
    // true. An empty password leaves no member either.
    EXPECT_FALSE(proxy.contains("udp"));
    EXPECT_FALSE(proxy.contains("password"));
}

// Rule lines are compared on their UTF-8 bytes, trimmed and lower-cased as QString does: the
// ideographic and no-break spaces count as white space, an option may carry odd case, and a
// target in other scripts stays as it is.
TEST(InjectLandingProxy, RuleTargetsBeyondAscii) {
    const Json config =
        Json::parse(R"({"proxy-groups": [{"name": "\u00a0香港 Auto", "type": "select"}],
        "rules": ["DOMAIN,a.com,\u3000香港 Auto\u00a0", "IP-CIDR,1.0.0.0/8,香港 Auto, No-Resolve ",
                  "DOMAIN,b.com,香港 Auto2", "DOMAIN,c.com,香港\u3000Auto", "MATCH,DIRECT"]})");
    // No entry group is wished for and the final rule goes to DIRECT, which is no group, so the
    // choice falls to the one select group. "香港 Auto2" shows that the whole target must match, not
    // its beginning, and the inner ideographic space shows that only outer white space is ignored.
    const Json out = injectHostedLandingProxy(config, landing());
    EXPECT_EQ(out["rules"], Json::parse(R"(["DOMAIN,a.com,__QUILL_LANDING_GROUP__",
        "IP-CIDR,1.0.0.0/8,__QUILL_LANDING_GROUP__, No-Resolve ", "DOMAIN,b.com,香港 Auto2",
        "DOMAIN,c.com,香港\u3000Auto", "MATCH,DIRECT"])"));
    EXPECT_EQ(out["proxies"][0]["dialer-proxy"], "香港 Auto");
    // The given map is left as it was.
    EXPECT_EQ(config["rules"][0], "DOMAIN,a.com,\u3000香港 Auto\u00a0");
}

// Groups that take every node keep the landing proxy out, with the filters they already had.
TEST(InjectLandingProxy, IncludeAllGroupsLeaveTheLandingProxyOut) {
    // One group for each way to take nodes. Only a real boolean counts, so the text "true" adds no
    // filter, and include-all-providers needs none because the landing proxy is a plain proxy
    // entry. A null exclude-filter is treated as missing.
    const Json config = Json::parse(R"({"proxy-groups": [
        {"name": "P", "type": "select", "proxies": ["DIRECT"]},
        {"name": "All", "type": "select", "include-all": true},
        {"name": "Nodes", "type": "url-test", "include-all-proxies": true, "filter": "HK"},
        {"name": "Some", "type": "select", "include-all": true, "exclude-filter": "US`JP"},
        {"name": "Blank", "type": "select", "include-all": true, "exclude-filter": null},
        {"name": "Providers", "type": "select", "include-all-providers": true},
        {"name": "Text", "type": "select", "include-all": "true", "proxies": ["DIRECT"]}],
        "rules": ["MATCH,P"]})");
    const Json out = injectHostedLandingProxy(config, landing());
    const Json& groups = out["proxy-groups"];
    // A text no filter uses, so that a missing member can be told from one that is present but
    // null.
    const Json absent = "(absent)";
    // Backquotes separate patterns within one filter, so "US`JP" keeps its two and gains a third.
    // The anchors make the added pattern match the reserved name alone. The eighth entry belongs
    // to the landing group, which is appended after the seven given ones.
    const std::vector<Json> expected = {absent,
                                        "^__QUILL_LANDING_PROXY__$",
                                        "^__QUILL_LANDING_PROXY__$",
                                        "US`JP`^__QUILL_LANDING_PROXY__$",
                                        "^__QUILL_LANDING_PROXY__$",
                                        absent,
                                        absent,
                                        absent};
    // Fatal on purpose: the loop below indexes both lists by the same counter.
    ASSERT_EQ(groups.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(groups[i].value("exclude-filter", absent), expected[i]) << groups[i]["name"];
    }
    EXPECT_EQ(groups[2]["filter"], "HK");
    EXPECT_FALSE(config["proxy-groups"][1].contains("exclude-filter"));
}

// Reserved names are refused before an entry group is looked for: the second case has no rules at
// all and still gets the message about the name. GLOBAL does not count as an entry group. In the
// last case "Select" is accepted despite its capital, so P is chosen, and the failure is that no
// rule leads to it.
TEST(InjectLandingProxy, Failures) {
    struct Case {
        const char* config;
        const char* message;
    };
    const Case cases[] = {
        {R"({"proxies": [{"name": "__QUILL_LANDING_PROXY__"}], "rules": ["MATCH,P"],
            "proxy-groups": [{"name": "P", "type": "select"}]})",
         "Reserved landing proxy name is already used."},
        {R"({"proxy-groups": [{"name": "__QUILL_LANDING_GROUP__", "type": "select"}]})",
         "Reserved landing proxy name is already used."},
        {R"({"proxy-groups": [{"name": "GLOBAL", "type": "select"}], "rules": ["MATCH,DIRECT"]})",
         "Landing proxy requires a selectable airport policy group."},
        {R"({"proxy-groups": [{"name": "GLOBAL", "type": "select"}, {"name": "P", "type": "Select"}],
            "rules": ["MATCH,DIRECT", "DOMAIN,x,REJECT"]})",
         "No routing rule uses the selected airport policy group."},
    };
    for (const auto& c : cases) {
        try {
            injectHostedLandingProxy(Json::parse(c.config), landing());
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test by itself.
            ADD_FAILURE() << c.config;
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A sub-rule is use enough.
    const Json viaSubRule = injectHostedLandingProxy(
        Json::parse(
            R"({"proxy-groups": [{"name": "P", "type": "select"}], "rules": ["MATCH,DIRECT"],
                        "sub-rules": {"s": ["MATCH,P"]}})"),
        landing());
    EXPECT_EQ(viaSubRule["sub-rules"]["s"][0], "MATCH,__QUILL_LANDING_GROUP__");
}

TEST(LandingProxyController, SaveClearAndReload) {
    auto storage = std::make_shared<MemoryStorage>();
    HostedLandingProxyController controller{SecureHostedLandingProxyStore(storage)};
    int notified = 0;
    controller.addListener([&] { ++notified; });

    HostedLandingProxyConfig incomplete;
    // Incomplete settings may be saved while they are disabled; the same settings with enabled set
    // are refused below.
    EXPECT_NO_THROW(test::await(controller.save(incomplete)));
    EXPECT_TRUE(controller.activeConfigMap().is_null());
    try {
        test::await(controller.save(incomplete.copyWith(true)));
        ADD_FAILURE();
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "Invalid landing proxy configuration.");
    }
    // The one notification is from the first save; the refused one told the listeners nothing.
    EXPECT_EQ(notified, 1);

    HostedLandingProxyConfig good;
    good.enabled = true;
    good.server = QStringLiteral("land.example");
    good.password = QStringLiteral("secret");
    test::await(controller.save(good));
    EXPECT_EQ(controller.activeConfigMap(), good.toJson());

    // A second controller over the same storage has nothing in memory, so what it reports must
    // have been written by the save.
    HostedLandingProxyController reloaded{SecureHostedLandingProxyStore(storage)};
    test::await(reloaded.initialize());
    EXPECT_TRUE(reloaded.initialized());
    EXPECT_EQ(reloaded.config(), good);

    test::await(controller.clear());
    EXPECT_EQ(controller.config(), HostedLandingProxyConfig{});
    // Shows that clear removed the stored entry too, and did not just reset the first controller's
    // copy.
    HostedLandingProxyController afterClear{SecureHostedLandingProxyStore(storage)};
    test::await(afterClear.initialize());
    EXPECT_EQ(afterClear.config(), HostedLandingProxyConfig{});
}

TEST(LandingProxyController, DamagedEntryIsDroppedAndFailuresReachTheCaller) {
    auto storage = std::make_shared<MemoryStorage>();
    const QString key = SecureHostedLandingProxyStore::entryKey();
    storage->values[key] = QStringLiteral("{not json");
    SecureHostedLandingProxyStore store(storage);
    // Text that does not parse is reported as no entry and deleted, so the next start does not
    // meet it again.
    EXPECT_EQ(test::await(store.read()), std::nullopt);
    EXPECT_EQ(storage->values.count(key), 0u);

    storage->values[key] = QStringLiteral("[1]");
    // Valid JSON that is not an object also reads as no entry, but it stays in storage.
    EXPECT_EQ(test::await(store.read()), std::nullopt);
    EXPECT_EQ(storage->values[key], QStringLiteral("[1]"));

    storage->failing = true;
    HostedLandingProxyController controller{SecureHostedLandingProxyStore(storage)};
    // A storage failure is not taken for an empty entry: it is thrown to the caller, and the
    // controller stays uninitialised.
    EXPECT_THROW(test::await(controller.initialize()), platform::SecretStoreError);
    EXPECT_FALSE(controller.initialized());
}

// An entry that a run without the Secret Service left in the fallback file: a later run that has
// the service clears it, or drops it as damaged, and a run without the service again finds
// nothing (the desktop's real Secret Service under scripts/test).
TEST(LandingProxyController, ClearAndDamageRemoveTheFallbackFileCopyToo) {
    const QString key = SecureHostedLandingProxyStore::entryKey();
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "cleared");
        // New folders for each pass, so the file of the cleared pass cannot be found by the
        // damaged one.
        QTemporaryDir fallback;
        QTemporaryDir keys;
        // Each call builds a new storage over the same two folders with the service given, which
        // is how the test plays several runs of the application on one machine.
        const auto withService = [&](std::shared_ptr<platform::SecureValueStorage> service) {
            return std::make_shared<platform::PlatformSecureValueStorage>(
                fallback.path(), keys.path() + "/keys", std::move(service));
        };
        auto absent = std::make_shared<MemoryStorage>();
        // A service that fails on use plays the desktop without one and makes the storage fall
        // back to its file.
        absent->failing = true;
        std::shared_ptr<platform::SecureValueStorage> service =
            std::getenv("APP_TEST_SECRET_SERVICE")
                ? std::shared_ptr<platform::SecureValueStorage>(
                      std::make_shared<platform::SecretServiceStorage>())
                : std::make_shared<MemoryStorage>();
        // A real service may still hold this key from an earlier run, and that value would hide
        // the one in the fallback file.
        service->remove(key);

        HostedLandingProxyConfig good;
        good.enabled = true;
        good.server = QStringLiteral("land.example");
        good.password = QStringLiteral("secret");
        if (damaged) {
            withService(absent)->write(key, QStringLiteral("{not json"));
        } else {
            test::await(SecureHostedLandingProxyStore(withService(absent)).write(good));
        }
        // Reads the file directly, past the service. Without this check, the later ones for a
        // missing entry would also pass if nothing had ever been written.
        ASSERT_TRUE(
            platform::EncryptedFileStorage(fallback.path(), keys.path() + "/keys").read(key));

        HostedLandingProxyController later{SecureHostedLandingProxyStore(withService(service))};
        // In the damaged pass this call alone has to remove the entry, since clear is not called
        // there.
        test::await(later.initialize());
        if (!damaged) {
            EXPECT_EQ(later.config(), good);
            test::await(later.clear());
        }
        EXPECT_EQ(platform::EncryptedFileStorage(fallback.path(), keys.path() + "/keys").read(key),
                  std::nullopt);
        EXPECT_EQ(service->read(key), std::nullopt);

        // The run that would bring a forgotten file copy back: with the service failing again,
        // only the file can answer.
        HostedLandingProxyController withoutService{
            SecureHostedLandingProxyStore(withService(absent))};
        test::await(withoutService.initialize());
        EXPECT_EQ(withoutService.config(), HostedLandingProxyConfig{});
    }
}

} // namespace
} // namespace app
