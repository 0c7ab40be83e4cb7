#pragma once

#include "config/brand_config.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace app {

// The one rule for every hosted address from configuration or from a server: an https URL with a
// valid host (an IP literal or DNS labels of 1 to 63 characters, 253 in all), no user information
// and a port from 1 to 65535, written with scheme and host in lower case, without the default
// port and without trailing "/" before the query. None for anything else; it never fails.
std::optional<QString> normalizeHostedHttpsUrl(const QString& text);

// The static site settings of the build (or of a selected service), every URL normalised.
struct HostedSiteConfig {
    // The named values, each with its default; HostedSiteConfig(values) normalises them.
    struct Values {
        QString siteName = QStringLiteral("Client");
        QString fallbackApi = kPlaceholderUrl;
        QString website = kPlaceholderUrl;
        QString logoUrl;
        // One text, a list of texts, or anything else (no addresses).
        QVariant oss;
        QString crispWebsiteId;
        bool ossDiscoveryEnabled = true;
        bool legalPromptsEnabled = true;
        bool enabled = false;
        bool zovikEncryptionRequired = false;
        QString zovikKeyId;
        QString gatewaySiteKey;
        int64_t gatewayClockSkewSeconds = 300;
    };

    HostedSiteConfig()
        : HostedSiteConfig(Values{}) {}
    explicit HostedSiteConfig(const Values& values);
    static HostedSiteConfig fromAppConfig(const AppConfig& config);

    QString siteName;
    QString fallbackApi;
    QString website;
    QString logoUrl;
    QStringList oss;
    QString crispWebsiteId;
    bool ossDiscoveryEnabled = true;
    bool legalPromptsEnabled = true;
    bool enabled = false;
    bool zovikEncryptionRequired = false;
    QString zovikKeyId;
    QString gatewaySiteKey; // the gateway's secret: never logged or shown
    int64_t gatewayClockSkewSeconds = 300;

    bool operator==(const HostedSiteConfig&) const = default;
};

struct HostedNodeVisibility {
    bool showSsNodes = true;
    bool showAutoSelect = true;
    bool showFallback = true;
    bool operator==(const HostedNodeVisibility&) const = default;
};

// The site settings overlaid with what the service's remote configuration says.
class HostedResolvedConfig {
public:
    // The optional named values of fromSiteConfig; an absent one takes the site's value or the
    // default the comment gives.
    struct Overrides {
        std::optional<QString> apiBaseUrl;
        std::optional<QString> website;
        std::optional<QString> logoUrl;
        std::optional<QString> crispWebsiteId;
        std::optional<QStringList> trustedApiBaseUrls; // default: [site.fallbackApi]
        std::optional<BrandBuiltinProxy> builtinProxy; // default: a disabled route
        std::optional<BrandIpPool> ipPool;             // default: three empty texts
        bool ipPoolEnabled = false;
        bool remoteLoaded = false;
        QMap<QString, QString> serverReplace;
        bool serverReplaceEnabled = false;
        bool showSsNodes = true;
        bool showAutoSelect = true;
        bool showFallback = true;
    };

    // Fails with ArgumentError when the API base, the website or a trusted API base is refused by
    // normalizeHostedHttpsUrl.
    HostedResolvedConfig(QString siteName, const QString& apiBaseUrl, const QString& website,
                         const QString& logoUrl, QString crispWebsiteId,
                         const QStringList& trustedApiBaseUrls, BrandBuiltinProxy builtinProxy,
                         BrandIpPool ipPool, bool ipPoolEnabled, bool serverReplaceEnabled,
                         QMap<QString, QString> serverReplace, bool remoteLoaded, bool showSsNodes,
                         bool showAutoSelect, bool showFallback);

    static HostedResolvedConfig fromSiteConfig(const HostedSiteConfig& site);
    static HostedResolvedConfig fromSiteConfig(const HostedSiteConfig& site,
                                               const Overrides& overrides);
    // The same configuration with the given visibility flags replaced.
    HostedResolvedConfig copyWith(std::optional<bool> showSsNodes,
                                  std::optional<bool> showAutoSelect = std::nullopt,
                                  std::optional<bool> showFallback = std::nullopt) const;

    bool isTrustedApiBaseUrl(const QString& url) const;
    HostedNodeVisibility nodeVisibility() const {
        return {m_showSsNodes, m_showAutoSelect, m_showFallback};
    }

    const QString& siteName() const { return m_siteName; }
    const QString& apiBaseUrl() const { return m_apiBaseUrl; }
    const QString& website() const { return m_website; }
    const QString& logoUrl() const { return m_logoUrl; }
    const QString& crispWebsiteId() const { return m_crispWebsiteId; }
    const QStringList& trustedApiBaseUrls() const { return m_trustedApiBaseUrls; }
    const BrandBuiltinProxy& builtinProxy() const { return m_builtinProxy; }
    const BrandIpPool& ipPool() const { return m_ipPool; }
    bool ipPoolEnabled() const { return m_ipPoolEnabled; }
    bool serverReplaceEnabled() const { return m_serverReplaceEnabled; }
    const QMap<QString, QString>& serverReplace() const { return m_serverReplace; }
    bool remoteLoaded() const { return m_remoteLoaded; }
    bool showSsNodes() const { return m_showSsNodes; }
    bool showAutoSelect() const { return m_showAutoSelect; }
    bool showFallback() const { return m_showFallback; }

    bool operator==(const HostedResolvedConfig&) const = default;

private:
    QString m_siteName;
    QString m_apiBaseUrl;
    QString m_website;
    QString m_logoUrl;
    QString m_crispWebsiteId;
    QStringList m_trustedApiBaseUrls;
    BrandBuiltinProxy m_builtinProxy;
    BrandIpPool m_ipPool;
    bool m_ipPoolEnabled = false;
    bool m_serverReplaceEnabled = false;
    QMap<QString, QString> m_serverReplace;
    bool m_remoteLoaded = false;
    bool m_showSsNodes = true;
    bool m_showAutoSelect = true;
    bool m_showFallback = true;
};

} // namespace app
