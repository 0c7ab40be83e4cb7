/*
 * Checks the brand configuration reader by taking one valid JSON document, changing it at dotted
 * paths and passing the text to AppConfig. The refusal tests compare the exact text of the
 * FormatError thrown, and the others compare the values that come out after defaults and
 * normalisation. Each read starts from a fresh copy of the base document, so no case depends on
 * another. Further tests cover the byte limit, the way back to JSON, the redacted output and the
 * host name rule.
 */
#include "config/brand_config.h"

#include "support/qt_text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// A complete, valid document; each case changes one thing in it.
Json validDocument() {
    // Other tests lean on these values. ReadsValues expects the appId in upper case and the
    // version without "+45", and the redaction test searches for this siteKey, so change them
    // together. Optional strings are empty and the proxy, OSS discovery and encryption are off, so
    // that a case can switch on one feature and see just the checks that come with it.
    return Json::parse(R"({
      "schemaVersion": 1,
      "brand": {"id": "acme", "displayName": "Acme VPN", "userAgentProduct": "AcmeVPN"},
      "assets": {"logo": "logo.png", "macosInstallInstructions": "install.txt"},
      "links": {"website": "https://acme.example", "telegram": "", "project": "", "coreProject": ""},
      "services": {
        "crispWebsiteId": "",
        "fallbackApi": "https://api.acme.example",
        "oss": ["https://oss.acme.example/a.json"],
        "ipPool": {"url": "", "publicKey": "", "keyId": ""},
        "builtinProxy": {"enabled": false}
      },
      "features": {"hostedEnabled": true, "legalPromptsEnabled": false,
                   "ossDiscoveryEnabled": false, "remoteSsNodeVisibilityEnabled": false},
      "network": {"policyRevision": 2, "desktopCaptureMode": "tun", "ipv6Mode": "auto"},
      "platforms": {"applicationId": "com.acme.client",
                    "windows": {"enabled": true, "appId": "6f1c2b7e-4d8a-4e35-9b0c-2a51d3e7f940",
                                "helperServiceName": "AcmeHelper", "helperPort": 28191}},
      "build": {"version": "1.2.3+45"},
      "security": {"zovikEncryptionRequired": false, "zovikKeyId": "", "siteKey": "s3cr3t-site",
                   "clockSkewSeconds": 300, "offlineLeaseHours": 24}
    })");
}

// The member at a dotted path ("a.b.c"), created on the way.
Json& at(Json& doc, const std::string& path) {
    // A pointer is used because the walk has to move from node to node; assigning through a
    // reference would overwrite the document instead.
    Json* node = &doc;
    size_t start = 0;
    while (true) {
        const size_t dot = path.find('.', start);
        // For "services.ipPool.url" the rounds take "services" (start 0, dot 8), "ipPool" (start
        // 9, dot 15) and "url" (start 16, no dot). In the last round dot is npos, so the count is
        // far too large and substr cuts it at the end of the string.
        node = &(*node)[path.substr(start, dot - start)];
        // Tested after the step down, so a path without a dot still yields its top-level member
        // rather than the document itself.
        if (dot == std::string::npos) {
            return *node;
        }
        start = dot + 1;
    }
}

// Splits at the last dot: "platforms.windows.appId" removes "appId" from the object at
// "platforms.windows", and a plain "brand" is removed from the root. The parent is looked up with
// at(), which creates what is absent, so erasing below a missing section leaves an empty section
// behind.
void erase(Json& doc, const std::string& path) {
    const size_t dot = path.rfind('.');
    Json& parent = dot == std::string::npos ? doc : at(doc, path.substr(0, dot));
    parent.erase(path.substr(dot == std::string::npos ? 0 : dot + 1));
}

// An empty optional and a JSON null are different edits: {"brand", std::nullopt} drops the key,
// while {"security", nullptr} keeps the key with the value null. The reader treats the two alike
// for some sections, so both need to be expressible.
struct Change {
    std::string path;
    std::optional<Json> value; // none: remove the key
};

// Changes are applied in the order given, so a later one sees the effect of an earlier one. A
// FormatError from the reader passes through to the caller; tests that expect success leave it
// uncaught, and it then fails the test.
AppConfig read(std::vector<Change> changes) {
    Json doc = validDocument();
    for (const auto& c : changes) {
        if (c.value) {
            at(doc, c.path) = *c.value;
        } else {
            erase(doc, c.path);
        }
    }
    // Going through text keeps the number kinds apart: 1.0 is written as "1.0" and 1e2 as "100.0",
    // so the reader still meets a floating-point number where it demands an integer.
    return AppConfig::fromJsonString(QString::fromStdString(doc.dump()));
}

// Turns the outcome into one comparable string. Only FormatError is caught, so an exception of
// another type escapes and fails the test instead of being taken for a refusal. The message is
// copied into the std::string before the exception object goes away.
std::string failureOf(const std::vector<Change>& changes) {
    try {
        read(changes);
    } catch (const FormatError& e) {
        return e.what();
    }
    // No expected message has this text, so a document that is wrongly accepted shows up as a
    // plain mismatch.
    return "(accepted)";
}

// Type and length messages name the bare key ("id must be a string."), while messages about form
// or range usually carry the full path ("brand.id must be a lowercase slug."). The texts are
// compared exactly, so rewording one in the reader means changing its row here. Rows with several
// changes either satisfy the earlier checks to reach a later one, or break two rules to fix which
// is reported first.
TEST(BrandConfig, EveryMessage) {
    // With ".png" added this is a logo name of 304 characters that has the right ending, so length
    // is the only rule it breaks.
    const std::string s300(300, 'a');
    // A well-formed HTTPS URL of 18 + 3000 characters, so that the length check and not the URL
    // check has to refuse it.
    const std::string s3000 = "https://a.example/" + std::string(3000, 'a');
    // Nine empty OSS entries count as too many although empty entries are dropped from an accepted
    // list, so the count is taken before the dropping. Requiring encryption alone fails on the
    // length of zovikKeyId, because the base document's empty id is then no longer allowed. The
    // display name "a\x01" "b" is written in two pieces because a hex escape swallows every hex
    // digit after it: "\x01b" would be a single character.
    const struct {
        std::vector<Change> changes;
        std::string message;
    } cases[] = {
        // root
        {{{"extra", 1}}, "root contains an unsupported field."},
        {{{"schemaVersion", std::nullopt}}, "schemaVersion must be an integer."},
        {{{"schemaVersion", 1.0}}, "schemaVersion must be an integer."},
        {{{"schemaVersion", "1"}}, "schemaVersion must be an integer."},
        {{{"schemaVersion", 2}}, "Unsupported brand configuration schema."},
        {{{"brand", std::nullopt}}, "brand must be an object."},
        {{{"assets", "x"}}, "assets must be an object."},
        {{{"links", 3}}, "links must be an object."},
        {{{"services", Json::array()}}, "services must be an object."},
        {{{"features", true}}, "features must be an object."},
        {{{"network", "x"}}, "network must be an object."},
        {{{"platforms", std::nullopt}}, "platforms must be an object."},
        {{{"build", std::nullopt}}, "build must be an object."},
        {{{"security", nullptr}}, "security must be an object."},
        // brand
        {{{"brand.extra", 1}}, "brand contains an unsupported field."},
        {{{"brand.id", 5}}, "id must be a string."},
        {{{"brand.id", "   "}}, "id has an invalid length."},
        {{{"brand.id", std::string(65, 'a')}}, "id has an invalid length."},
        {{{"brand.id", "Acme"}}, "brand.id must be a lowercase slug."},
        {{{"brand.id", "-acme"}}, "brand.id must be a lowercase slug."},
        {{{"brand.displayName", nullptr}}, "displayName must be a string."},
        {{{"brand.displayName", std::string(65, 'a')}}, "displayName has an invalid length."},
        {{{"brand.displayName", "Acme: VPN"}}, "brand.displayName contains invalid characters."},
        {{{"brand.displayName", "a\x01"
                                "b"}},
         "brand.displayName contains invalid characters."},
        {{{"brand.userAgentProduct", std::nullopt}}, "userAgentProduct must be a string."},
        {{{"brand.userAgentProduct", std::string(65, 'a')}},
         "userAgentProduct has an invalid length."},
        {{{"brand.userAgentProduct", "Acme VPN"}}, "brand.userAgentProduct is invalid."},
        // assets
        {{{"assets.extra", 1}}, "assets contains an unsupported field."},
        {{{"assets.logo", std::nullopt}}, "logo must be a string."},
        {{{"assets.logo", s300 + ".png"}}, "logo has an invalid length."},
        {{{"assets.logo", "../logo.png"}}, "assets.logo must be a relative path."},
        {{{"assets.logo", "/logo.png"}}, "assets.logo must be a relative path."},
        {{{"assets.logo", "img//logo.png"}}, "assets.logo must be a relative path."},
        {{{"assets.logo", "img/logo.png"}},
         "assets.logo must be a PNG filename next to config.json."},
        {{{"assets.logo", "img\\logo.png"}},
         "assets.logo must be a PNG filename next to config.json."},
        {{{"assets.logo", "logo.jpg"}}, "assets.logo must be a PNG filename next to config.json."},
        {{{"assets.macosInstallInstructions", 1}}, "macosInstallInstructions must be a string."},
        {{{"assets.macosInstallInstructions", ""}},
         "macosInstallInstructions has an invalid length."},
        {{{"assets.macosInstallInstructions", "../a.txt"}},
         "assets.macosInstallInstructions must be a relative path."},
        {{{"assets.macosInstallInstructions", "docs/a.txt"}},
         "assets.macosInstallInstructions must be a TXT filename next to config.json."},
        {{{"assets.macosInstallInstructions", "a.md"}},
         "assets.macosInstallInstructions must be a TXT filename next to config.json."},
        // links
        {{{"links.extra", 1}}, "links contains an unsupported field."},
        {{{"links.website", 1}}, "website must be a string."},
        {{{"links.telegram", s3000}}, "telegram has an invalid length."},
        {{{"links.project", "http://acme.example"}}, "A safe HTTPS URL is required."},
        {{{"links.coreProject", "https://acme.example/#top"}}, "A safe HTTPS URL is required."},
        {{{"links.website", "https://user@acme.example"}}, "A safe HTTPS URL is required."},
        {{{"links.website", "https:///path"}}, "A safe HTTPS URL is required."},
        // services
        {{{"services.extra", 1}}, "services contains an unsupported field."},
        {{{"services.crispWebsiteId", 7}}, "crispWebsiteId must be a string."},
        {{{"services.crispWebsiteId", std::string(37, 'a')}},
         "crispWebsiteId has an invalid length."},
        {{{"services.crispWebsiteId", "not-a-uuid"}}, "services.crispWebsiteId is invalid."},
        {{{"services.fallbackApi", false}}, "fallbackApi must be a string."},
        {{{"services.fallbackApi", s3000}}, "fallbackApi has an invalid length."},
        {{{"services.fallbackApi", "ftp://acme.example"}}, "A safe HTTPS URL is required."},
        {{{"services.oss", 5}}, "services.oss must be an HTTPS URL or a list of HTTPS URLs."},
        {{{"services.oss", Json::array({"", "", "", "", "", "", "", "", ""})}},
         "services.oss contains too many URLs."},
        {{{"services.oss", Json::array({1})}}, "Every services.oss URL must be a string."},
        {{{"services.oss", Json::array({"https://a.example/" + std::string(2049, 'a')})}},
         "services.oss URL is too long."},
        {{{"services.oss", "http://oss.example"}}, "A safe HTTPS URL is required."},
        {{{"services.ipPool", 1}}, "ipPool must be an object."},
        {{{"services.ipPool.extra", 1}}, "services.ipPool contains an unsupported field."},
        {{{"services.ipPool.url", 1}}, "url must be a string."},
        {{{"services.ipPool.publicKey", std::string(129, 'a')}},
         "publicKey has an invalid length."},
        {{{"services.ipPool.keyId", std::string(65, 'a')}}, "keyId has an invalid length."},
        {{{"services.ipPool.url", "https://pool.example/m.json"}},
         "services.ipPool requires url, publicKey, and keyId together."},
        {{{"services.ipPool.url", "https://pool.example/m.json"},
          {"services.ipPool.publicKey", std::string(44, 'A')},
          {"services.ipPool.keyId", "k1"}},
         "services.ipPool.publicKey is invalid."},
        {{{"services.builtinProxy", "x"}}, "builtinProxy must be an object."},
        {{{"services.builtinProxy.extra", 1}},
         "services.builtinProxy contains an unsupported field."},
        {{{"services.builtinProxy.enabled", "yes"}}, "enabled must be a boolean."},
        {{{"services.builtinProxy.host", std::string(254, 'a')}}, "host has an invalid length."},
        {{{"services.builtinProxy.port", 1.5}}, "port must be an integer."},
        {{{"services.builtinProxy.cipher", std::string(65, 'a')}}, "cipher has an invalid length."},
        {{{"services.builtinProxy.password", std::string(513, 'a')}},
         "password has an invalid length."},
        // an absent key takes its default without the length check; the endpoint check still
        // applies
        {{{"services.builtinProxy.enabled", true}}, "services.builtinProxy endpoint is invalid."},
        {{{"services.builtinProxy.enabled", true},
          {"services.builtinProxy.host", "localhost"},
          {"services.builtinProxy.port", 8388}},
         "services.builtinProxy endpoint is invalid."},
        {{{"services.builtinProxy.enabled", true},
          {"services.builtinProxy.host", "ss.acme.example"},
          {"services.builtinProxy.port", 0}},
         "services.builtinProxy endpoint is invalid."},
        {{{"services.builtinProxy.enabled", true},
          {"services.builtinProxy.host", "ss.acme.example"},
          {"services.builtinProxy.port", 65536}},
         "services.builtinProxy endpoint is invalid."},
        {{{"services.builtinProxy.enabled", true},
          {"services.builtinProxy.host", "ss.acme.example"},
          {"services.builtinProxy.port", 8388},
          {"services.builtinProxy.cipher", "aes-256-gcm"}},
         "Unsupported built-in proxy cipher."},
        {{{"services.builtinProxy.enabled", true},
          {"services.builtinProxy.host", "ss.acme.example"},
          {"services.builtinProxy.port", 8388},
          {"services.builtinProxy.password", ""}},
         "password has an invalid length."},
        // features
        {{{"features.extra", 1}}, "features contains an unsupported field."},
        {{{"features.hostedEnabled", nullptr}}, "hostedEnabled must be a boolean."},
        {{{"features.legalPromptsEnabled", 1}}, "legalPromptsEnabled must be a boolean."},
        {{{"features.ossDiscoveryEnabled", "true"}}, "ossDiscoveryEnabled must be a boolean."},
        {{{"features.remoteSsNodeVisibilityEnabled", 0}},
         "remoteSsNodeVisibilityEnabled must be a boolean."},
        // network
        {{{"network.extra", 1}}, "network contains an unsupported field."},
        {{{"network.policyRevision", "1"}}, "policyRevision must be an integer."},
        {{{"network.policyRevision", -1}}, "network.policyRevision is invalid."},
        {{{"network.desktopCaptureMode", 1}}, "desktopCaptureMode must be a string."},
        {{{"network.desktopCaptureMode", std::string(33, 'a')}},
         "desktopCaptureMode has an invalid length."},
        {{{"network.desktopCaptureMode", "TUN"}}, "network.desktopCaptureMode is invalid."},
        {{{"network.ipv6Mode", true}}, "ipv6Mode must be a string."},
        {{{"network.ipv6Mode", std::string(17, 'a')}}, "ipv6Mode has an invalid length."},
        {{{"network.ipv6Mode", "on"}}, "network.ipv6Mode is invalid."},
        // both names read before either is checked, the capture mode first
        {{{"network.desktopCaptureMode", "x"}, {"network.ipv6Mode", std::string(17, 'a')}},
         "ipv6Mode has an invalid length."},
        {{{"network.desktopCaptureMode", "x"}, {"network.ipv6Mode", "y"}},
         "network.desktopCaptureMode is invalid."},
        // platforms
        {{{"platforms.extra", 1}}, "platforms contains an unsupported field."},
        {{{"platforms.applicationId", 1}}, "applicationId must be a string."},
        {{{"platforms.applicationId", std::string(161, 'a')}},
         "applicationId has an invalid length."},
        {{{"platforms.applicationId", "client"}}, "platforms.applicationId is invalid."},
        {{{"platforms.applicationId", "com.1acme"}}, "platforms.applicationId is invalid."},
        {{{"platforms.windows", 5}}, "windows must be an object."},
        {{{"platforms.windows", std::nullopt}}, "windows must be an object."},
        {{{"platforms.windows.extra", 1}}, "platforms.windows contains an unsupported field."},
        {{{"platforms.windows.enabled", std::nullopt}}, "enabled must be a boolean."},
        {{{"platforms.windows.appId", std::nullopt}}, "appId must be a string."},
        {{{"platforms.windows.appId", ""}}, "appId has an invalid length."},
        {{{"platforms.windows.appId", std::string(37, 'a')}}, "appId has an invalid length."},
        {{{"platforms.windows.appId", "6f1c2b7e-4d8a-4e35-9b0c-2a51d3e7f94g"}},
         "platforms.windows.appId is invalid."},
        {{{"platforms.windows.helperServiceName", 1}}, "helperServiceName must be a string."},
        {{{"platforms.windows.helperServiceName", std::string(129, 'a')}},
         "helperServiceName has an invalid length."},
        {{{"platforms.windows.helperServiceName", "Acme Helper"}},
         "platforms.windows.helperServiceName is invalid."},
        {{{"platforms.windows.helperPort", "28191"}}, "helperPort must be an integer."},
        {{{"platforms.windows.helperPort", 1023}}, "platforms.windows.helperPort is invalid."},
        {{{"platforms.windows.helperPort", 49152}}, "platforms.windows.helperPort is invalid."},
        // build
        {{{"build.extra", 1}}, "build contains an unsupported field."},
        {{{"build.version", std::nullopt}}, "version must be a string."},
        {{{"build.version", std::string(65, '1')}}, "version has an invalid length."},
        {{{"build.version", "1+2"}}, "build.version is invalid."},
        {{{"build.version", "1.2.3.4.5+2"}}, "build.version is invalid."},
        {{{"build.version", "1.2.3"}}, "build.version is invalid."},
        {{{"build.version", "1.2-+3"}}, "build.version is invalid."},
        // security
        {{{"security.extra", 1}}, "security contains an unsupported field."},
        {{{"security.zovikEncryptionRequired", "no"}},
         "zovikEncryptionRequired must be a boolean."},
        {{{"security.zovikKeyId", std::nullopt}}, "zovikKeyId must be a string."},
        {{{"security.zovikKeyId", std::string(65, 'a')}}, "zovikKeyId has an invalid length."},
        {{{"security.zovikKeyId", "_key"}}, "security.zovikKeyId is invalid."},
        {{{"security.zovikEncryptionRequired", true}}, "zovikKeyId has an invalid length."},
        {{{"security.siteKey", 1}}, "siteKey must be a string."},
        {{{"security.siteKey", std::string(513, 'a')}}, "siteKey has an invalid length."},
        {{{"security.clockSkewSeconds", 1e2}}, "clockSkewSeconds must be an integer."},
        {{{"security.clockSkewSeconds", 29}},
         "security.clockSkewSeconds must be between 30 and 900."},
        {{{"security.clockSkewSeconds", 901}},
         "security.clockSkewSeconds must be between 30 and 900."},
        {{{"security.offlineLeaseHours", "24"}}, "offlineLeaseHours must be an integer."},
        {{{"security.offlineLeaseHours", 0}},
         "security.offlineLeaseHours must be between 1 and 168."},
        {{{"security.offlineLeaseHours", 169}},
         "security.offlineLeaseHours must be between 1 and 168."},
        // across sections
        {{{"services.oss", Json::array()}, {"features.ossDiscoveryEnabled", true}},
         "services.oss is required when OSS discovery is enabled."},
        {{{"services.oss", std::nullopt},
          {"security.zovikEncryptionRequired", true},
          {"security.zovikKeyId", "k1"}},
         "Encrypted Zovik configuration requires an OSS URL."},
        {{{"services.oss", std::nullopt},
          {"security.zovikEncryptionRequired", true},
          {"security.zovikKeyId", "k1"},
          {"features.ossDiscoveryEnabled", true}},
         "services.oss is required when OSS discovery is enabled."},
        // the first failure wins: sections in their order
        {{{"security.siteKey", 1}, {"brand.id", 1}}, "id must be a string."},
    };
    // EXPECT_EQ does not stop the loop, so one run reports every row that differs.
    for (const auto& c : cases) {
        std::string label;
        for (const auto& change : c.changes) {
            // Dumping the value keeps a JSON null ("null") apart from a removed key ("(absent)")
            // and escapes control characters, so the label stays readable.
            label += change.path + "=" + (change.value ? change.value->dump() : "(absent)") + " ";
        }
        EXPECT_EQ(failureOf(c.changes), c.message) << label;
    }
}

// Uses the byte entry point directly, since broken JSON, invalid UTF-8 and exact sizes cannot be
// produced by editing a parsed document.
TEST(BrandConfig, DocumentLevelFailures) {
    // The explicit std::string return type matters: a deduced const char* would point into the
    // exception after the handler had destroyed it.
    const auto failure = [](const QByteArray& text) -> std::string {
        try {
            AppConfig::fromJsonBytes(text);
        } catch (const FormatError& e) {
            return e.what();
        }
        return "(accepted)";
    };
    EXPECT_EQ(failure(""), "Brand configuration is not valid JSON.");
    EXPECT_EQ(failure("{"), "Brand configuration is not valid JSON.");
    // The byte 0xFF cannot occur in UTF-8, so this text is refused even though its JSON structure
    // is complete.
    EXPECT_EQ(failure("{\"a\": \"\xff\"}"), "Brand configuration is not valid JSON.");
    // The syntax is correct but the number does not fit a double; it is reported as invalid JSON,
    // before the schemaVersion check can see it.
    EXPECT_EQ(failure("{\"schemaVersion\": 1e999}"), "Brand configuration is not valid JSON.");
    // Deep nesting has to come back as an ordinary parse failure and not exhaust the stack. The
    // expected message also shows that 100,000 bytes are within the size limit, as the size is
    // checked first.
    EXPECT_EQ(failure(QByteArray(100'000, '[')), "Brand configuration is not valid JSON.");
    // Valid JSON with the wrong kind of root gets a message of its own, which separates parsing
    // from the check of the structure.
    EXPECT_EQ(failure("[]"), "root must be an object.");
    EXPECT_EQ(failure("null"), "root must be an object.");

    // Exactly the limit is read; one byte more is refused before parsing.
    QByteArray text = QByteArray::fromStdString(validDocument().dump());
    // Trailing spaces are legal JSON whitespace, so the padding changes the size and nothing else.
    // This relies on the base document being smaller than the limit.
    text += QByteArray(kMaxBrandConfigBytes - text.size(), ' ');
    EXPECT_EQ(failure(text), "(accepted)");
    EXPECT_EQ(failure(text + ' '), "Brand configuration is too large.");
    // The limit counts UTF-8 bytes, not characters.
    QString wide = QString::fromUtf8(QByteArray::fromStdString(validDocument().dump()));
    // This character is one unit in a QString but three bytes in UTF-8. A third of the limit in
    // characters therefore makes at least the limit less two bytes, and the document itself takes
    // the text over it, while the character count stays far lower. The tail is not JSON either, so
    // the expected message also shows that size is checked before parsing.
    wide += QString(kMaxBrandConfigBytes / 3, QChar(0x4E2D));
    try {
        AppConfig::fromJsonString(wide);
        // Without this line a reader that accepted the text would let the test pass, because the
        // expectation sits in the handler.
        ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(e.what(), "Brand configuration is too large.");
    }
}

TEST(BrandConfig, ReadsValues) {
    // With no changes this is the base document itself, which also proves that the starting point
    // of the refusal cases is accepted.
    const AppConfig config = read({});
    EXPECT_EQ(config.brand.id, "acme");
    EXPECT_EQ(config.assets.macosInstallInstructions, "install.txt");
    EXPECT_EQ(config.links.website, "https://acme.example");
    EXPECT_EQ(config.services.oss, QStringList{"https://oss.acme.example/a.json"});
    EXPECT_EQ(config.network.desktopCaptureMode, BrandDesktopCaptureMode::tun);
    EXPECT_EQ(config.network.ipv6Mode, BrandIpv6Mode::auto_);
    // The document has this id in lower case; the reader stores it in upper case.
    EXPECT_EQ(config.platforms.windows.appId, "6F1C2B7E-4D8A-4E35-9B0C-2A51D3E7F940");
    // The version name leaves out the build number: "1.2.3+45" gives "1.2.3".
    EXPECT_EQ(config.build.versionName(), "1.2.3");
    EXPECT_EQ(config.security.siteKey, "s3cr3t-site");

    // Absent optional sections and keys take their defaults.
    const AppConfig bare = read({{"links", std::nullopt},
                                 {"services", std::nullopt},
                                 {"network", std::nullopt},
                                 {"assets.macosInstallInstructions", std::nullopt},
                                 {"security.clockSkewSeconds", std::nullopt},
                                 {"security.offlineLeaseHours", std::nullopt},
                                 {"security.siteKey", std::nullopt}});
    // Only the website falls back to a placeholder; the other links stay empty when they are
    // absent.
    EXPECT_EQ(bare.links.website, kPlaceholderUrl);
    EXPECT_EQ(bare.links.telegram, "");
    EXPECT_EQ(bare.services.fallbackApi, "");
    EXPECT_EQ(bare.services.crispWebsiteId, "");
    EXPECT_TRUE(bare.services.oss.isEmpty());
    EXPECT_FALSE(bare.services.ipPool.enabled());
    EXPECT_EQ(bare.services.builtinProxy, BrandBuiltinProxy{});
    EXPECT_EQ(bare.network, BrandNetwork{});
    // The default is a non-ASCII file name, so this source has to stay in UTF-8 for the comparison
    // to hold.
    EXPECT_EQ(bare.assets.macosInstallInstructions, "安装说明.txt");
    EXPECT_EQ(bare.security.clockSkewSeconds, 300);
    EXPECT_EQ(bare.security.offlineLeaseHours, 24);
    // Without a features section (or with an empty one) every switch is on.
    EXPECT_EQ(read({{"features", std::nullopt}}).features, (BrandFeatures{true, true, true, true}));
    // The base document turns three of the four switches off, so four true values can come only
    // from the defaults. The extra parentheses keep the macro from splitting its arguments at the
    // commas inside the braces.
    EXPECT_EQ(read({{"features", Json::object()}}).features,
              (BrandFeatures{true, true, true, true}));
    // A null links section counts as absent, unlike a null security section, which is refused.
    EXPECT_EQ(read({{"links", nullptr}}).links.website, kPlaceholderUrl);
    // A website of nothing but spaces is treated as empty and gets the placeholder too.
    EXPECT_EQ(read({{"links.website", "  "}}).links.website, kPlaceholderUrl);
}

// Inputs at the edge of what is allowed, with the normalised form they are stored in. Many have a
// refused neighbour in EveryMessage, so moving a limit means changing both tests.
TEST(BrandConfig, AcceptedEdges) {
    // A single string is accepted in place of a list. It is trimmed and its host put in lower
    // case.
    EXPECT_EQ(read({{"services.oss", " https://OSS.Example/m.json "}}).services.oss,
              QStringList{"https://oss.example/m.json"});
    // Four entries become two. The first two differ only in the case of scheme and host, so they
    // are equal once normalised and one is kept; the empty one is dropped; and the last loses
    // ":443", the default HTTPS port, but keeps its query.
    EXPECT_EQ(read({{"services.oss", Json::array({"https://OSS.example/m", "HTTPS://oss.EXAMPLE/m",
                                                  "", "https://b.example:443/x?y=1"})}})
                  .services.oss,
              (QStringList{"https://oss.example/m", "https://b.example/x?y=1"}));
    // This id is trimmed and stored in lower case, the opposite of platforms.windows.appId.
    EXPECT_EQ(read({{"services.crispWebsiteId", " 6F1C2B7E-4D8A-4E35-9B0C-2A51D3E7F940 "}})
                  .services.crispWebsiteId,
              "6f1c2b7e-4d8a-4e35-9b0c-2a51d3e7f940");
    // A port other than 443 is kept, as are the closing slash of the path and the query.
    EXPECT_EQ(read({{"links.website", "https://Acme.Example:8443/path/?q=1"}}).links.website,
              "https://acme.example:8443/path/?q=1");

    // Both ends of the range are included; 1023 and 49152 are refused in EveryMessage.
    for (const int port : {1024, 49151}) {
        EXPECT_EQ(read({{"platforms.windows.helperPort", port}}).platforms.windows.helperPort,
                  port);
    }
    // An empty appId is accepted once Windows is disabled; with Windows enabled the same value
    // fails its length check.
    const AppConfig noWindows =
        read({{"platforms.windows.enabled", false}, {"platforms.windows.appId", ""}});
    EXPECT_EQ(noWindows.platforms.windows.appId, "");

    // The extension is matched without regard to case, and the name is stored as written.
    const AppConfig logo = read({{"assets.logo", "ACME_LOGO.PNG"}});
    EXPECT_EQ(logo.assets.logo, "ACME_LOGO.PNG");

    // The pre-release part belongs to the version name; just the "+7" is cut off.
    EXPECT_EQ(read({{"build.version", "10.2.3-beta.1+7"}}).build.versionName(), "10.2.3-beta.1");
    // Four numeric parts and a build number of 0 are the accepted edge; a fifth part is refused.
    EXPECT_EQ(read({{"build.version", "1.2.3.4+0"}}).build.version, "1.2.3.4+0");

    // No password or cipher is given, so both take their defaults. An absent password becomes
    // empty, whereas a password written as "" is refused when the proxy is enabled.
    const AppConfig proxy = read({{"services.builtinProxy.enabled", true},
                                  {"services.builtinProxy.host", " SS.Acme.Example "},
                                  {"services.builtinProxy.port", 8388}});
    EXPECT_EQ(proxy.services.builtinProxy.host, "ss.acme.example");
    EXPECT_EQ(proxy.services.builtinProxy.password, "");
    EXPECT_EQ(proxy.services.builtinProxy.cipher, "chacha20-ietf-poly1305");

    // All three pool fields have to be set together. A key of 43 characters passes here, while the
    // 44-character one in EveryMessage is refused.
    const AppConfig pool = read({{"services.ipPool.url", "https://pool.example/m.json"},
                                 {"services.ipPool.publicKey", std::string(43, '_')},
                                 {"services.ipPool.keyId", "k1"}});
    EXPECT_TRUE(pool.services.ipPool.enabled());

    // The key id has to be set along with the switch, and the base document's OSS URL meets the
    // other condition for encryption.
    EXPECT_EQ(read({{"security.zovikEncryptionRequired", true}, {"security.zovikKeyId", "k-1.a"}})
                  .security.zovikKeyId,
              "k-1.a");
}

TEST(BrandConfig, DocumentFormRoundTripsAndHidesSecrets) {
    const AppConfig config = read({{"services.builtinProxy.enabled", true},
                                   {"services.builtinProxy.host", "ss.acme.example"},
                                   {"services.builtinProxy.port", 8388},
                                   {"services.builtinProxy.password", "pa55word"}});
    const Json json = toJson(config);
    // The round trip uses the full form and not the redacted one, which replaces the site key and
    // could not give an equal configuration back.
    EXPECT_EQ(AppConfig::fromJson(json), config);
    // The document name is written, not the enumerator auto_, whose underscore is there because
    // auto is a C++ keyword.
    EXPECT_EQ(json["network"]["ipv6Mode"], "auto");
    // A default configuration has to survive as well, so the default of a required field must
    // itself pass the reader's checks.
    EXPECT_EQ(AppConfig::fromJson(toJson(AppConfig{})), AppConfig{});

    // Both printable forms are joined so that each search below covers the two of them.
    const std::string printed = redactedJson(config).dump() + debugString(config).toStdString();
    EXPECT_EQ(printed.find("pa55word"), std::string::npos);
    // This value comes from validDocument(); if it changes there and not here, the search no
    // longer tests anything.
    EXPECT_EQ(printed.find("s3cr3t-site"), std::string::npos);
    // The key stays in place with a mask as its value, so a reader of the output can still see
    // that the field exists.
    EXPECT_EQ(redactedJson(config)["security"]["siteKey"], "***");
}

// A valid name here has at least two labels joined by dots, in lower-case letters, digits and
// hyphens. A label may not be empty or begin or end with a hyphen, which also rules out a closing
// dot.
TEST(BrandConfig, HostNames) {
    const struct {
        const char16_t* host;
        bool valid;
    } cases[] = {
        {u"a.b", true},         {u"ss-1.example.com", true}, {u"localhost", false},
        {u"-a.example", false}, {u"a-.example", false},      {u"a..example", false},
        {u"A.example", false},  {u"a.example.", false},      {u"a_b.example", false},
        {u"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(brand_rules::isHostName(QStringView(c.host)), c.valid)
            << qs(c.host).toStdString();
    }
    // Three labels of 63, one of 61 and three dots make 253 characters, the longest name accepted.
    const QString longest =
        QString(63, 'a') + "." + QString(63, 'b') + "." + QString(63, 'c') + "." + QString(61, 'd');
    // Guards the sum above, so that a slip in the label lengths is not mistaken for a fault in the
    // rule.
    EXPECT_EQ(longest.size(), 253);
    EXPECT_TRUE(brand_rules::isHostName(longest));
    // The last label grows to 62, still within the 63 a label may have, so only the total of 254
    // can cause the refusal.
    EXPECT_FALSE(brand_rules::isHostName(longest + "d"));
    // The reverse case: 66 characters in total is well within the limit, and the label of 64 is
    // one too long.
    EXPECT_FALSE(brand_rules::isHostName(QString(64, 'a') + ".b"));
}

} // namespace
} // namespace app
