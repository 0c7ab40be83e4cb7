#pragma once

// The brand configuration that every build carries as "assets/brand/config.json", read strictly:
// an unknown key, a value of the wrong type, a text too long or of the wrong shape and a number
// out of range each end the read with a FormatError of one fixed message.

#include "common/data/enum_wire.h"
#include "common/data/record.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace app {

// Stands wherever a website or API address is needed and none is configured; the reserved
// top-level domain "invalid" never resolves.
inline const QString kPlaceholderUrl = QStringLiteral("https://unconfigured.invalid");

// The largest brand document, in UTF-8 bytes.
inline constexpr qsizetype kMaxBrandConfigBytes = 131'072;

APP_ENUM(BrandDesktopCaptureMode, systemProxy, tun)

enum class BrandIpv6Mode { disabled, enabled, auto_ };
template <>
struct EnumWire<BrandIpv6Mode> {
    static constexpr std::string_view typeName = "BrandIpv6Mode";
    static constexpr std::array values{EnumEntry{BrandIpv6Mode::disabled, "disabled"},
                                       EnumEntry{BrandIpv6Mode::enabled, "enabled"},
                                       EnumEntry{BrandIpv6Mode::auto_, "auto"}};
};

struct BrandIdentity {
    QString id = QStringLiteral("development");
    QString displayName = QStringLiteral("Client");
    QString userAgentProduct = QStringLiteral("Client");
    static BrandIdentity fromJson(const Json& object);
    bool operator==(const BrandIdentity&) const = default;
};
APP_RECORD(BrandIdentity, APP_FIELD(id), APP_FIELD(displayName), APP_FIELD(userAgentProduct))

struct BrandAssets {
    QString logo = QStringLiteral("logo.png");
    QString macosInstallInstructions = QStringLiteral("安装说明.txt");
    static BrandAssets fromJson(const Json& object);
    bool operator==(const BrandAssets&) const = default;
};
APP_RECORD(BrandAssets, APP_FIELD(logo), APP_FIELD(macosInstallInstructions))

struct BrandLinks {
    QString website = kPlaceholderUrl;
    QString telegram;
    QString project;
    QString coreProject;
    static BrandLinks fromJson(const Json& object);
    bool operator==(const BrandLinks&) const = default;
};
APP_RECORD(BrandLinks, APP_FIELD(website), APP_FIELD(telegram), APP_FIELD(project),
           APP_FIELD(coreProject))

// Also the form in which the remote configuration delivers its IP pool; its reader's messages
// keep the "services.ipPool" path there too.
struct BrandIpPool {
    QString url;
    QString publicKey;
    QString keyId;
    bool enabled() const { return !url.isEmpty() && !publicKey.isEmpty() && !keyId.isEmpty(); }
    static BrandIpPool fromJson(const Json& object);
    bool operator==(const BrandIpPool&) const = default;
};
APP_RECORD(BrandIpPool, APP_FIELD(url), APP_FIELD(publicKey), APP_FIELD(keyId))

struct BrandBuiltinProxy {
    bool enabled = false;
    QString host;
    int64_t port = 0;
    QString cipher = QStringLiteral("chacha20-ietf-poly1305");
    QString password;
    static BrandBuiltinProxy fromJson(const Json& object);
    bool operator==(const BrandBuiltinProxy&) const = default;
};
APP_RECORD(BrandBuiltinProxy, APP_FIELD(enabled), APP_FIELD(host), APP_FIELD(port),
           APP_FIELD(cipher), APP_FIELD(password, kSecret))

struct BrandServices {
    QString fallbackApi = kPlaceholderUrl;
    QStringList oss;
    QString crispWebsiteId;
    BrandIpPool ipPool;
    BrandBuiltinProxy builtinProxy;
    static BrandServices fromJson(const Json& object);
    bool operator==(const BrandServices&) const = default;
};
APP_RECORD(BrandServices, APP_FIELD(fallbackApi), APP_FIELD(oss), APP_FIELD(crispWebsiteId),
           APP_FIELD(ipPool), APP_FIELD(builtinProxy))

struct BrandFeatures {
    bool hostedEnabled = false;
    bool legalPromptsEnabled = true;
    bool ossDiscoveryEnabled = false;
    bool remoteSsNodeVisibilityEnabled = false;
    static BrandFeatures fromJson(const Json& object);
    bool operator==(const BrandFeatures&) const = default;
};
APP_RECORD(BrandFeatures, APP_FIELD(hostedEnabled), APP_FIELD(legalPromptsEnabled),
           APP_FIELD(ossDiscoveryEnabled), APP_FIELD(remoteSsNodeVisibilityEnabled))

struct BrandNetwork {
    int64_t policyRevision = 0;
    BrandDesktopCaptureMode desktopCaptureMode = BrandDesktopCaptureMode::systemProxy;
    BrandIpv6Mode ipv6Mode = BrandIpv6Mode::disabled;
    static BrandNetwork fromJson(const Json& object);
    bool operator==(const BrandNetwork&) const = default;
};
APP_RECORD(BrandNetwork, APP_FIELD(policyRevision), APP_FIELD(desktopCaptureMode),
           APP_FIELD(ipv6Mode))

struct BrandWindows {
    bool enabled = false;
    QString appId;
    QString helperServiceName = QStringLiteral("ClientHelperService");
    int64_t helperPort = 47890;
    static BrandWindows fromJson(const Json& object);
    bool operator==(const BrandWindows&) const = default;
};
APP_RECORD(BrandWindows, APP_FIELD(enabled), APP_FIELD(appId), APP_FIELD(helperServiceName),
           APP_FIELD(helperPort))

struct BrandPlatforms {
    QString applicationId = QStringLiteral("com.example.client");
    BrandWindows windows;
    static BrandPlatforms fromJson(const Json& object);
    bool operator==(const BrandPlatforms&) const = default;
};
APP_RECORD(BrandPlatforms, APP_FIELD(applicationId), APP_FIELD(windows))

struct BrandBuild {
    QString version = QStringLiteral("0.0.0+1");
    // The version without its build number: the part before the first "+".
    QString versionName() const { return version.section(QLatin1Char('+'), 0, 0); }
    static BrandBuild fromJson(const Json& object);
    bool operator==(const BrandBuild&) const = default;
};
APP_RECORD(BrandBuild, APP_FIELD(version))

struct BrandSecurity {
    bool zovikEncryptionRequired = false;
    QString zovikKeyId;
    QString siteKey; // the gateway's secret: never logged or shown
    int64_t clockSkewSeconds = 300;
    int64_t offlineLeaseHours = 24;
    static BrandSecurity fromJson(const Json& object);
    bool operator==(const BrandSecurity&) const = default;
};
APP_RECORD(BrandSecurity, APP_FIELD(zovikEncryptionRequired), APP_FIELD(zovikKeyId),
           APP_FIELD(siteKey, kSecret), APP_FIELD(clockSkewSeconds), APP_FIELD(offlineLeaseHours))

// The whole brand configuration; a default-constructed one is the neutral default that holds
// until the asset has been read. toJson() writes the document form (secrets included);
// debugString() and redactedJson() hide the secrets.
struct AppConfig {
    int64_t schemaVersion = 1;
    BrandIdentity brand;
    BrandAssets assets;
    BrandLinks links;
    BrandServices services;
    BrandFeatures features;
    BrandNetwork network;
    BrandPlatforms platforms;
    BrandBuild build;
    BrandSecurity security;

    // Reads the document text: at most kMaxBrandConfigBytes of UTF-8, one JSON object.
    static AppConfig fromJsonString(const QString& text);
    static AppConfig fromJsonBytes(const QByteArray& utf8);
    static AppConfig fromJson(const Json& object);
    bool operator==(const AppConfig&) const = default;
};
APP_RECORD(AppConfig, APP_FIELD(schemaVersion), APP_FIELD(brand), APP_FIELD(assets),
           APP_FIELD(links), APP_FIELD(services), APP_FIELD(features), APP_FIELD(network),
           APP_FIELD(platforms), APP_FIELD(build), APP_FIELD(security))

// The document form with the gateway site key and the built-in route's password masked, for
// anything that prints a configuration.
Json redactedJson(const AppConfig& config);

namespace brand_rules {
// The brand's URL rule: an https address without user information or fragment, written again
// with the scheme "https", the host in lower case and the default port dropped; none otherwise.
std::optional<QString> httpsUrl(const QString& text);
// At least two dot-separated DNS labels of lower-case letters, digits and inner hyphens.
bool isHostName(QStringView host);
} // namespace brand_rules

} // namespace app
