#pragma once

// The object-storage manifest: a bare list of API URLs, the legacy status object or the remote
// configuration, in clear, sealed with the site's gateway key (the host-list envelope) or in the
// Zovik envelope; when a reply counts as authentic; and the record discovery works with.

#include "common/data/json.h"
#include "config/brand_config.h"
#include "hosted/site/hosted_site_config.h"
#include "hosted/transport/hosted_http.h"
#include "hosted/transport/transport_errors.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace app {

inline constexpr qsizetype kHostedManifestMaximumBytes = 65'536;
// The associated data of the host-list envelope, shared with the publisher.
inline const QString kHostedHostListLabel = QStringLiteral("hosts");

struct HostedOssManifest {
    int64_t status = 0;
    QStringList urls;
    QString version;
    QString downloadUrl;
    QString website;
    QString crispWebsiteId;
    QString minVersion;
    QString changelog;
    bool force = false;
    int64_t configVersion = 0;
    bool showSsNodes = true;
    bool showAutoSelect = true;
    bool showFallback = true;
    BrandBuiltinProxy builtinProxy;
    BrandIpPool ipPool;
    bool ipPoolEnabled = false;
    bool serverReplaceEnabled = false;
    QMap<QString, QString> serverReplace;
    bool operator==(const HostedOssManifest&) const = default;

    bool remoteLoaded() const { return configVersion > 0; }
};

inline constexpr qint64 kHostedOssMaximumBodyBytes = 131'072;

// The HTTP checks of an object-storage reply: a 2xx status, a JSON, plain-text or octet-stream
// content type and a text body of at most 128 KiB; StateError with the fixed message otherwise.
QString validateHostedOssResponse(const HostedHttpResponse& response);

// None for anything not accepted; a text payload over 64 KiB is refused before parsing.
std::optional<HostedOssManifest> parseHostedOssManifest(const QString& payload, bool allowLegacy,
                                                        const QString& clientName);
std::optional<HostedOssManifest> parseHostedOssManifest(const Json& payload, bool allowLegacy,
                                                        const QString& clientName);
// The manifest's API base URLs in their normal form, duplicates and unsafe ones dropped; empty
// unless the status is 1.
QStringList parseHostedApiBaseUrls(const HostedOssManifest& manifest);
bool hasUsableHostedManifest(const HostedOssManifest& manifest);

// The payload of a host-list envelope sealed with siteKey; none when the body is no such
// envelope or does not open.
std::optional<Json> tryDecodeHostedGatewayHosts(const QString& body, const QString& siteKey);
// The decoding chain. A site with a gateway key accepts only sealed payloads (its host-list
// envelope, or the Zovik envelope when it has a Zovik key id); a site that requires the Zovik
// envelope accepts only the remote configuration inside it, and a failure to open it is
// HostedZovikCryptoException.
std::optional<HostedOssManifest> decodeHostedManifestPayload(const QString& body,
                                                             const HostedSiteConfig& site,
                                                             const QString& clientName);
// The response validator of discovery: the HTTP checks, then the decoding chain; never fails.
HostedFallbackResponseDecision isAuthenticHostedOssResponse(const HostedHttpResponse& response,
                                                            const HostedSiteConfig& site,
                                                            const QString& clientName);

} // namespace app
