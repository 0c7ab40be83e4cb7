/*
 * Turns raw site settings into a configuration whose website and API addresses share one written
 * form, so that they can be compared as plain text. HostedSiteConfig is built from loose values
 * and replaces a refused address with a default, while HostedResolvedConfig lays overrides over a
 * site and throws when the website or an API address is refused. Both pass addresses through
 * normalizeHostedHttpsUrl, and the trust check does the same with its argument before the lookup.
 */
#include "hosted/site/hosted_site_config.h"

#include "common/base/errors.h"
#include "common/base/host_name.h"

#include <QUrl>

namespace app {

namespace {

// Gives the normalised address or throws an ArgumentError naming the argument, for values that
// have no acceptable default.
QString requireUrl(const QString& value, const char* name, const char* message) {
    if (auto url = normalizeHostedHttpsUrl(value)) {
        return *url;
    }
    throw ArgumentError(QStringLiteral("Invalid argument (%1): %2")
                            .arg(QString::fromUtf8(name), QString::fromUtf8(message)));
}

QStringList ossList(const QVariant& value) {
    QStringList entries;
    if (value.typeId() == QMetaType::QString) {
        entries << value.toString();
    } else if (value.typeId() == QMetaType::QStringList) {
        entries = value.toStringList();
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const auto& entry : value.toList()) {
            if (entry.typeId() != QMetaType::QString) {
                // One entry that is not text voids the whole list, unlike a text that is no valid
                // address, which is merely skipped below.
                return {};
            }
            entries << entry.toString();
        }
    }
    QStringList urls;
    // The cut to eight comes before validation, so refused and repeated entries use up places:
    // eight bad addresses followed by a good one give an empty list.
    for (const auto& entry : entries.mid(0, 8)) {
        const auto url = normalizeHostedHttpsUrl(entry);
        if (url && !urls.contains(*url)) {
            urls << *url;
        }
    }
    return urls;
}

} // namespace

std::optional<QString> normalizeHostedHttpsUrl(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // The authority as written: QUrl forgets an empty user information's "@".
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    // Requires "://" right after the first colon, so "https:a.com" is refused before QUrl sees it.
    if (colon < 0 || QStringView(trimmed).mid(colon + 1, 2) != u"//") {
        return std::nullopt;
    }
    qsizetype authorityEnd = colon + 3;
    while (authorityEnd < trimmed.size() && trimmed[authorityEnd] != QLatin1Char('/') &&
           trimmed[authorityEnd] != QLatin1Char('?') && trimmed[authorityEnd] != QLatin1Char('#')) {
        ++authorityEnd;
    }
    if (QStringView(trimmed).mid(colon + 3, authorityEnd - colon - 3).contains(QLatin1Char('@'))) {
        return std::nullopt;
    }
    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(u"https", Qt::CaseInsensitive) != 0 ||
        !url.userInfo().isEmpty() || !isHostOrAddress(url.host(QUrl::FullyDecoded))) {
        return std::nullopt;
    }
    const int port = url.port();
    // QUrl reports -1 when no port is written, and that passes; an explicit 0 does not.
    if (port == 0 || port > 65535) {
        return std::nullopt;
    }
    url.setScheme(QStringLiteral("https"));
    url.setHost(url.host().toLower());
    if (port == 443) {
        url.setPort(-1);
    }
    const QString written = url.toString(QUrl::FullyEncoded);
    // Finds the first "?" or "#", whichever comes earlier, or the end of the text when there is
    // neither.
    qsizetype split = written.size();
    for (const QChar mark : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = written.indexOf(mark);
        if (at >= 0 && at < split) {
            split = at;
        }
    }
    qsizetype head = split;
    while (head > 0 && written[head - 1] == QLatin1Char('/')) {
        --head;
    }
    return written.first(head) + written.mid(split);
}

// Never rejects an address: a refused API or website address becomes kPlaceholderUrl and a refused
// logo becomes empty. The placeholder must itself pass normalizeHostedHttpsUrl, because
// HostedResolvedConfig checks it again and would throw.
HostedSiteConfig::HostedSiteConfig(const Values& v)
    : siteName(v.siteName.trimmed().isEmpty() ? QStringLiteral("Client") : v.siteName.trimmed())
    , fallbackApi(normalizeHostedHttpsUrl(v.fallbackApi).value_or(kPlaceholderUrl))
    , website(normalizeHostedHttpsUrl(v.website).value_or(kPlaceholderUrl))
    , logoUrl(normalizeHostedHttpsUrl(v.logoUrl).value_or(QString()))
    , oss(ossList(v.oss))
    , crispWebsiteId(v.crispWebsiteId.trimmed())
    , ossDiscoveryEnabled(v.ossDiscoveryEnabled)
    , legalPromptsEnabled(v.legalPromptsEnabled)
    , enabled(v.enabled)
    , zovikEncryptionRequired(v.zovikEncryptionRequired)
    , zovikKeyId(v.zovikKeyId.trimmed())
    , gatewaySiteKey(v.gatewaySiteKey.trimmed())
    , gatewayClockSkewSeconds(v.gatewayClockSkewSeconds) {}

HostedSiteConfig HostedSiteConfig::fromAppConfig(const AppConfig& config) {
    // Fields not assigned below keep the defaults of Values; logoUrl is one, so it stays empty
    // here.
    Values v;
    v.siteName = config.brand.displayName;
    v.fallbackApi = config.services.fallbackApi;
    v.website = config.links.website;
    v.oss = config.services.oss;
    v.crispWebsiteId = config.services.crispWebsiteId;
    v.ossDiscoveryEnabled = config.features.ossDiscoveryEnabled;
    v.legalPromptsEnabled = config.features.legalPromptsEnabled;
    v.enabled = config.features.hostedEnabled;
    v.zovikEncryptionRequired = config.security.zovikEncryptionRequired;
    v.zovikKeyId = config.security.zovikKeyId;
    v.gatewaySiteKey = config.security.siteKey;
    v.gatewayClockSkewSeconds = config.security.clockSkewSeconds;
    return HostedSiteConfig(v);
}

HostedResolvedConfig::HostedResolvedConfig(QString siteName, const QString& apiBaseUrl,
                                           const QString& website, const QString& logoUrl,
                                           QString crispWebsiteId,
                                           const QStringList& trustedApiBaseUrls,
                                           BrandBuiltinProxy builtinProxy, BrandIpPool ipPool,
                                           bool ipPoolEnabled, bool serverReplaceEnabled,
                                           QMap<QString, QString> serverReplace, bool remoteLoaded,
                                           bool showSsNodes, bool showAutoSelect, bool showFallback)
    : m_siteName(std::move(siteName))
    , m_apiBaseUrl(requireUrl(apiBaseUrl, "apiBaseUrl",
                              "A valid HTTPS URL without user information is required."))
    , m_website(
          requireUrl(website, "website", "A valid HTTPS URL without user information is required."))
    , m_logoUrl(normalizeHostedHttpsUrl(logoUrl).value_or(QString()))
    , m_crispWebsiteId(std::move(crispWebsiteId))
    , m_builtinProxy(std::move(builtinProxy))
    , m_ipPool(std::move(ipPool))
    , m_ipPoolEnabled(ipPoolEnabled)
    , m_serverReplaceEnabled(serverReplaceEnabled)
    , m_serverReplace(std::move(serverReplace))
    , m_remoteLoaded(remoteLoaded)
    , m_showSsNodes(showSsNodes)
    , m_showAutoSelect(showAutoSelect)
    , m_showFallback(showFallback) {
    // A single refused entry fails the whole construction. Entries are compared after normalising,
    // so two spellings of one address are kept once, in the order first seen.
    for (const auto& entry : trustedApiBaseUrls) {
        const QString url = requireUrl(entry, "trustedApiBaseUrls",
                                       "Every trusted API base URL must be a safe HTTPS URL.");
        if (!m_trustedApiBaseUrls.contains(url)) {
            m_trustedApiBaseUrls << url;
        }
    }
    // Keeps the rule that the API base in use is itself trusted. It goes to the front when it was
    // not listed, and keeps its place when it was.
    if (!m_trustedApiBaseUrls.contains(m_apiBaseUrl)) {
        m_trustedApiBaseUrls.prepend(m_apiBaseUrl);
    }
}

HostedResolvedConfig HostedResolvedConfig::fromSiteConfig(const HostedSiteConfig& site) {
    return fromSiteConfig(site, Overrides());
}

HostedResolvedConfig HostedResolvedConfig::fromSiteConfig(const HostedSiteConfig& site,
                                                          const Overrides& o) {
    // With only apiBaseUrl overridden, the trusted list starts as the site's fallback and the
    // constructor puts the override before it, so both are trusted.
    return HostedResolvedConfig(
        site.siteName, o.apiBaseUrl.value_or(site.fallbackApi), o.website.value_or(site.website),
        o.logoUrl.value_or(site.logoUrl), o.crispWebsiteId.value_or(site.crispWebsiteId),
        o.trustedApiBaseUrls.value_or(QStringList{site.fallbackApi}),
        o.builtinProxy.value_or(BrandBuiltinProxy{}), o.ipPool.value_or(BrandIpPool{}),
        o.ipPoolEnabled, o.serverReplaceEnabled, o.serverReplace, o.remoteLoaded, o.showSsNodes,
        o.showAutoSelect, o.showFallback);
}

HostedResolvedConfig HostedResolvedConfig::copyWith(std::optional<bool> showSsNodes,
                                                    std::optional<bool> showAutoSelect,
                                                    std::optional<bool> showFallback) const {
    // Copying skips the checking constructor, which is fine because the flags have no bearing on
    // the addresses already normalised.
    HostedResolvedConfig copy = *this;
    copy.m_showSsNodes = showSsNodes.value_or(m_showSsNodes);
    copy.m_showAutoSelect = showAutoSelect.value_or(m_showAutoSelect);
    copy.m_showFallback = showFallback.value_or(m_showFallback);
    return copy;
}

bool HostedResolvedConfig::isTrustedApiBaseUrl(const QString& url) const {
    const auto normalized = normalizeHostedHttpsUrl(url);
    return normalized && m_trustedApiBaseUrls.contains(*normalized);
}

} // namespace app
