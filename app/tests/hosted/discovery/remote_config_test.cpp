/*
 * Pins down the rules by which a remote configuration document is read or refused. Everything
 * starts from one valid document: the first test reads it as it stands, and the two tables each
 * change a fresh copy in one place, then check either the parsed result or the exact error
 * message. Reading is all or nothing, so a single broken rule rejects the document even when the
 * other sections are fine.
 */
#include "hosted/discovery/remote_config.h"

#include <gtest/gtest.h>

#include <functional>

namespace app {
namespace {

// Parsed anew on each call, so a caller may change its copy freely. Many values are valid but not
// in their final form (spaces around the panel type, upper-case hosts, trailing dots, repeated
// entries), which lets one document exercise the normalising as well. The tables rely on it being
// accepted: if it broke a rule of its own, the refusal cases would report that rule instead.
Json validDocument() {
    return Json::parse(R"({
      "config_version": 1,
      "panel_type": " v2board ",
      "domains": ["https://api.example.com/", "HTTPS://api.example.com", "https://b.example.com/v1"],
      "contact": {"website": "https://www.example.com", "crisp_website_id": "0A1B2C3D-0000-4000-8000-00000000ABCD"},
      "builtinProxy": {"enabled": true, "host": "SS.Example.com.", "port": 8388,
                       "cipher": "chacha20-ietf-poly1305", "password": "p"},
      "ipPool": {"ip_pool_enabled": true, "url": "https://pool.example.com/m.json",
                 "publicKey": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "keyId": "k1"},
      "server_replace": {"server_replace_enabled": true, "_comment_1": 5,
                         "Old.Example.com.": "new.example.com", "10.0.0.1": "10.0.0.2"},
      "node_visibility": {"show_ss_nodes": false, "hidden_node_ids": [" a ", "b", "a"]},
      "update": {"min_version": "1.2.0", "changelog": "",
                 "latest": {"android": {"version": "v2.0.0", "url": "https://d.example.com/a.apk", "force": false},
                            "windows": {"version": "2.0.0+5", "url": "https://d.example.com/w.exe", "force": true},
                            "macos": {"version": "2.0", "url": "https://d.example.com/m.dmg", "force": false}}}
    })");
}

TEST(RemoteConfigTest, ReadsAValidDocument) {
    const HostedRemoteConfig config = parseHostedRemoteConfig(validDocument());
    // Three domains become two: without its final slash and with a lower-case scheme, the second
    // equals the first. The path "/v1" is kept as part of the address.
    EXPECT_EQ(config.domains, (QStringList{"https://api.example.com", "https://b.example.com/v1"}));
    EXPECT_EQ(config.crispWebsiteId, "0a1b2c3d-0000-4000-8000-00000000abcd");
    EXPECT_EQ(config.builtinProxy.host, "ss.example.com");
    EXPECT_EQ(config.builtinProxy.port, 8388);
    EXPECT_TRUE(config.ipPoolEnabled);
    EXPECT_TRUE(config.ipPool.enabled());
    // Hosts lose their upper case and trailing dot, and IP addresses are allowed. Neither the
    // switch nor "_comment_1" becomes an entry; the latter may even hold a number, which an
    // ordinary key may not.
    EXPECT_EQ(config.serverReplace, (QMap<QString, QString>{{"old.example.com", "new.example.com"},
                                                            {"10.0.0.1", "10.0.0.2"}}));
    EXPECT_FALSE(config.showSsNodes);
    // The document does not mention this switch, so it shows the default.
    EXPECT_TRUE(config.showAutoSelect);
    // IDs are trimmed before duplicates are removed: " a ", "b", "a" gives "a", "b", in order of
    // first appearance.
    EXPECT_EQ(config.hiddenNodeIds, (QStringList{"a", "b"}));
    EXPECT_EQ(config.update.platforms.size(), 3u);
    // Three answers for a client name: a published platform gives its release, with case and
    // spaces ignored; a known one without a release gives an empty value; an unknown name throws.
    EXPECT_TRUE(config.updateForClient(" Windows ").force);
    EXPECT_EQ(config.updateForClient("ios"), HostedRemotePlatformUpdate{});
    EXPECT_THROW(config.updateForClient("linux"), ArgumentError);
    EXPECT_EQ(toString(HostedRemotePlatform::macos), "HostedRemotePlatform.macos");
}

TEST(RemoteConfigTest, EdgeCasesThatAreAccepted) {
    // The first function alters a copy of the valid document, the second inspects what was parsed
    // from it; the name identifies the row when it fails.
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        std::function<void(const HostedRemoteConfig&)> check;
    };
    const Case cases[] = {
        {"disabled built-in proxy without endpoint",
         [](Json& d) {
             // Assigning replaces the whole section, so the valid document's cipher and password
             // are gone too. A disabled proxy may lack its endpoint, and the cipher falls back to
             // the default.
             d["builtinProxy"] = {{"enabled", false}, {"host", ""}, {"port", 0}};
         },
         [](const HostedRemoteConfig& c) {
             EXPECT_FALSE(c.builtinProxy.enabled);
             EXPECT_EQ(c.builtinProxy.cipher, "chacha20-ietf-poly1305");
         }},
        {"no built-in proxy", [](Json& d) { d.erase("builtinProxy"); },
         [](const HostedRemoteConfig& c) { EXPECT_EQ(c.builtinProxy, BrandBuiltinProxy{}); }},
        {"server_replace disabled with values of any kind",
         [](Json& d) {
             // With the switch off the entries are neither checked nor kept; with it on, the
             // number 1 would be refused as a replacement.
             d["server_replace"] = {{"server_replace_enabled", false}, {"x", 1}};
         },
         [](const HostedRemoteConfig& c) {
             EXPECT_FALSE(c.serverReplaceEnabled);
             EXPECT_TRUE(c.serverReplace.isEmpty());
         }},
        {"missing ios", [](Json& d) { d["update"]["latest"].erase("ios"); },
         [](const HostedRemoteConfig& c) {
             // iOS is the one platform shown here that may be absent. Leaving out macOS is
             // refused, as the second table shows.
             EXPECT_FALSE(c.update.platforms.contains(HostedRemotePlatform::ios));
         }},
        {"ios published",
         [](Json& d) {
             // Also covers a version with a pre-release suffix.
             d["update"]["latest"]["ios"] = {
                 {"version", "3.0.0-beta.1"}, {"url", "https://d.example.com/i"}, {"force", true}};
         },
         [](const HostedRemoteConfig& c) { EXPECT_TRUE(c.updateForClient("IOS").force); }},
        {"no node_visibility", [](Json& d) { d.erase("node_visibility"); },
         [](const HostedRemoteConfig& c) {
             // Without the section every kind of node is shown and none is hidden.
             EXPECT_TRUE(c.showSsNodes && c.showAutoSelect && c.showFallback);
             EXPECT_TRUE(c.hiddenNodeIds.isEmpty());
         }},
        {"camel-case hidden ids",
         [](Json& d) {
             // The camel-case spelling is accepted by itself. Together with "hidden_node_ids" it
             // is refused, even if it is an empty list.
             d["node_visibility"] = {{"hiddenNodeIds", {"x"}}};
         },
         [](const HostedRemoteConfig& c) { EXPECT_EQ(c.hiddenNodeIds, QStringList{"x"}); }},
        {"eight domains", [](Json& d) { d["domains"] = Json(8, "https://a.example.com"); },
         [](const HostedRemoteConfig& c) { EXPECT_EQ(c.domains.size(), 1); }},
    };
    for (const auto& c : cases) {
        Json document = validDocument();
        c.change(document);
        // A refusal is noted with the row's name and the loop continues, so one run shows all rows
        // that fail.
        try {
            c.check(parseHostedRemoteConfig(document));
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
}

// Messages are compared in full, so a change of wording, or of the order in which the rules are
// tested, can fail rows here. Each change is meant to break a single rule, which leaves no doubt
// about which message comes first.
TEST(RemoteConfigTest, RefusesTheWholeDocumentWithTheFirstBrokenRule) {
    struct Case {
        std::function<void(Json&)> change;
        const char* message;
    };
    // Some rows sit right at a limit. Eight equal domains pass above and nine fail here, so
    // entries are counted before duplicates are merged. A config_version of 1.0 is refused
    // although it equals 1, because the JSON type has to be an integer. The Android version starts
    // with a full-width digit, which does not count as a digit.
    const Case cases[] = {
        {[](Json& d) { d = Json::array(); }, "root must be an object."},
        {[](Json& d) { d["config_version"] = 2; }, "Unsupported remote configuration version."},
        {[](Json& d) { d["config_version"] = 1.0; }, "config_version must be an integer."},
        {[](Json& d) { d["panel_type"] = "xboard"; }, "Unsupported hosted panel type."},
        {[](Json& d) { d["panel_type"] = " "; }, "panel_type has an invalid length."},
        {[](Json& d) { d["domains"] = Json::array(); }, "At least one API domain is required."},
        {[](Json& d) { d["domains"] = "https://a.example.com"; },
         "At least one API domain is required."},
        {[](Json& d) { d["domains"] = Json(9, "https://a.example.com"); }, "Too many API domains."},
        {[](Json& d) { d["domains"] = {1}; }, "Every API domain must be a string."},
        {[](Json& d) { d["domains"] = {"https://a.example.com/?x=1"}; },
         "API domains cannot contain a query string or fragment."},
        {[](Json& d) { d["domains"] = {"http://a.example.com"}; },
         "domains must contain a safe HTTPS URL."},
        {[](Json& d) { d["domains"] = {"https://user@a.example.com"}; },
         "domains must contain a safe HTTPS URL."},
        {[](Json& d) { d["domains"] = {"https://a.example.com/" + std::string(2048, 'a')}; },
         "domains URL is too long."},
        {[](Json& d) { d.erase("contact"); }, "contact must be an object."},
        {[](Json& d) { d["contact"]["website"] = "ftp://x.example.com"; },
         "contact.website must contain a safe HTTPS URL."},
        {[](Json& d) { d["contact"]["crisp_website_id"] = "not-a-uuid"; },
         "Invalid Crisp website ID."},
        {[](Json& d) {
             // The port range is checked even for a disabled proxy: 0 passes there, as the table
             // above shows, but 70000 is beyond the largest port, 65535. Only an enabled proxy
             // needs a port other than 0.
             d["builtinProxy"] = {{"enabled", false}, {"port", 70000}};
         },
         "builtinProxy.port is invalid."},
        {[](Json& d) { d["builtinProxy"]["port"] = 0; }, "builtinProxy endpoint is incomplete."},
        {[](Json& d) { d["builtinProxy"].erase("password"); },
         "builtinProxy endpoint is incomplete."},
        {[](Json& d) { d["builtinProxy"]["password"] = " "; }, "password has an invalid length."},
        {[](Json& d) { d["builtinProxy"]["cipher"] = "aes-256-gcm"; },
         "Unsupported built-in proxy cipher."},
        {[](Json& d) { d["builtinProxy"]["enabled"] = "yes"; },
         "builtinProxy.enabled must be a boolean."},
        {[](Json& d) { d["builtinProxy"]["host"] = "bad_host"; },
         "builtinProxy.host is not a valid host."},
        {[](Json& d) { d["ipPool"]["keyId"] = ""; },
         "services.ipPool requires url, publicKey, and keyId together."},
        {[](Json& d) {
             // The switch is the section's only field. Turning the pool on requires the details
             // with it, and the message differs from the one for details that are incomplete.
             d["ipPool"] = {{"ip_pool_enabled", true}};
         },
         "Enabled ipPool requires complete settings."},
        {[](Json& d) { d["ipPool"]["publicKey"] = "short"; },
         "services.ipPool.publicKey is invalid."},
        {[](Json& d) { d["server_replace"]["OLD.example.com"] = "x.example.com"; },
         "Duplicate normalized server replacement."},
        {[](Json& d) { d["server_replace"]["a.example.com"] = 3; },
         "Every server replacement must be a string."},
        {[](Json& d) { d["server_replace"]["a..b"] = "x.example.com"; },
         "server_replace source is not a valid host."},
        {[](Json& d) {
             // The names h0 to h1023 are distinct, valid hosts, so nothing but their number is
             // wrong. With the two entries already present the map would hold 1026 replacements.
             for (int i = 0; i < 1024; ++i) {
                 d["server_replace"]["h" + std::to_string(i) + ".example.com"] = "x.example.com";
             }
         },
         "Too many server replacement entries."},
        {[](Json& d) { d["node_visibility"]["show_fallback"] = 1; },
         "node_visibility.show_fallback must be a boolean."},
        {[](Json& d) { d["node_visibility"]["hiddenNodeIds"] = Json::array(); },
         "node_visibility contains duplicate hidden node ID fields."},
        {[](Json& d) { d["node_visibility"]["hidden_node_ids"] = Json(4097, "x"); },
         "node_visibility.hidden_node_ids must be a list."},
        {[](Json& d) { d["node_visibility"]["hidden_node_ids"] = {"   "}; },
         "node_visibility.hidden_node_ids contains an invalid ID."},
        {[](Json& d) { d["node_visibility"]["hidden_node_ids"] = {5}; },
         "node_visibility.hidden_node_ids must contain strings."},
        {[](Json& d) { d["update"]["min_version"] = "1.x"; }, "Invalid minimum client version."},
        {[](Json& d) { d["update"]["latest"].erase("macos"); },
         "update.latest.macos must be an object."},
        {[](Json& d) { d["update"]["latest"]["android"]["version"] = "２.0"; },
         "Invalid android client version."},
        {[](Json& d) { d["update"]["latest"]["windows"]["url"] = "http://d.example.com"; },
         "update.latest.windows.url must contain a safe HTTPS URL."},
        {[](Json& d) { d["update"]["latest"]["windows"]["force"] = "true"; },
         "update.latest.windows.force must be a boolean."},
    };
    for (const auto& c : cases) {
        Json document = validDocument();
        c.change(document);
        // Only FormatError counts as a refusal; another exception type leaves the loop and fails
        // the test.
        try {
            parseHostedRemoteConfig(document);
            // Reached only when parsing returned normally. ADD_FAILURE records the row and does
            // not throw, so the remaining rows still run.
            ADD_FAILURE() << "accepted; expected " << c.message;
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
} // namespace app
