/*
 * Derives the client's User-Agent, version, pipe name and release links from the brand values. The
 * User-Agent is joined in clientUserAgentForOperatingSystem(), which PackageInfo::ua() calls with
 * the package's version as the fallback. Both release addresses start from projectUrl() and come
 * back empty when there is no usable link. Values are read again on each call, so they follow a
 * later setBrandValues(); the pipe name alone is fixed by its first call.
 */
#include "common/base/constant.h"

#include "common/base/brand.h"
#include "common/base/ecma_regex.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>

namespace app {

QString clientUserAgentProduct() {
    return brandValues().userAgentProduct;
}

QString effectiveClientVersion(const std::optional<QString>& version) {
    const BrandValues& brand = brandValues();
    if (brand.loaded) {
        // "2.3.4+17" gives "2.3.4", and a text without "+" is taken whole; "+17" leaves nothing,
        // so the caller's version is tried next.
        const QString name = brand.buildVersion.section(QLatin1Char('+'), 0, 0).trimmed();
        if (!name.isEmpty()) {
            return name;
        }
    }
    if (version && !version->trimmed().isEmpty()) {
        return version->trimmed();
    }
    return QStringLiteral("0.0.0");
}

QString operatingSystemWord(const QString& platformName) {
    static const std::pair<QLatin1StringView, QLatin1StringView> kWords[] = {
        {QLatin1StringView("android"), QLatin1StringView("Android")},
        {QLatin1StringView("macos"), QLatin1StringView("macOS")},
        {QLatin1StringView("windows"), QLatin1StringView("Windows")},
        {QLatin1StringView("ios"), QLatin1StringView("iOS")},
        {QLatin1StringView("linux"), QLatin1StringView("Linux")},
    };
    const QString name = platformName.trimmed().toLower();
    for (const auto& [platform, word] : kWords) {
        if (name == platform) {
            return word;
        }
    }
    return QStringLiteral("Unknown");
}

// Android is tested before Linux because Qt defines Q_OS_LINUX on Android too.
QString currentPlatformName() {
#if defined(Q_OS_ANDROID)
    return QStringLiteral("android");
#elif defined(Q_OS_IOS)
    return QStringLiteral("ios");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    return QStringLiteral("unknown");
#endif
}

QString clientUserAgentForOperatingSystem(const std::optional<QString>& runtimeVersion) {
    return clientUserAgentProduct() + QLatin1Char('-') +
           operatingSystemWord(currentPlatformName()) + QLatin1Char('-') +
           effectiveClientVersion(runtimeVersion);
}

PackageInfo PackageInfo::current() {
    return PackageInfo{QCoreApplication::applicationVersion()};
}

QString PackageInfo::ua() const {
    return clientUserAgentForOperatingSystem(version);
}

int helperPort() {
    return brandValues().helperPort;
}

QString appHelperService() {
    return brandValues().helperServiceName;
}

QString appLogoAsset() {
    return brandValues().logoAssetPath;
}

QString windowsPipeName() {
    // The brand must be loaded before the first call: the static keeps whatever id it finds then,
    // even if the brand values change later.
    static const QString name = brandValues().id + QLatin1Char('_') +
                                QString::number(QRandomGenerator::global()->bounded(10000));
    return name;
}

QString projectUrl() {
    return brandValues().projectLink;
}

QString projectLatestReleaseUrl() {
    const QString link = projectUrl();
    if (link.isEmpty()) {
        return {};
    }
    static const EcmaRegex trailingSlashes(u"/+$");
    QString page = link;
    trailingSlashes.replaceAll(page, u"");
    return page + QStringLiteral("/releases/latest");
}

QString projectLatestReleaseApiUrl(const ReleaseHost& releaseHost) {
    // An empty link makes an invalid QUrl, so a missing project link ends here as well.
    const QUrl url(projectUrl(), QUrl::StrictMode);
    if (!url.isValid() || url.host().toLower() != releaseHost.host.toLower()) {
        return {};
    }
    // Empty parts are skipped so that a trailing "/" does no harm: "/owner/repo/" still gives two
    // segments, while "/owner/repo/issues" gives three and is refused. Fully encoded segments can
    // go into the API path unchanged.
    const QStringList segments =
        url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() != 2) {
        return {};
    }
    return releaseHost.apiBase + QStringLiteral("/repos/") + segments[0] + QLatin1Char('/') +
           segments[1] + QStringLiteral("/releases/latest");
}

} // namespace app
