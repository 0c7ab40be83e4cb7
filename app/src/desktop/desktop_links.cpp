/*
 * Binds the client to the desktop's URL schemes and login entry, and turns failures there into log
 * warnings and plain results. Link handling takes the address out of an install-config link and
 * accepts it only as a web address. AutoLaunch sends each call to the entry through one helper
 * that catches exceptions.
 */
#include "desktop/desktop_links.h"

#include "common/log/log.h"
#include "providers/app/flags.h"
#include "providers/container.h"

#include <QUrlQuery>
#include <typeinfo>

namespace app {

namespace {

// Runs f and returns whether it finished; what names the action in the warning. Exceptions not
// derived from std::exception still pass through.
template <class F>
bool tryEntry(const char* what, F f) {
    try {
        f();
        return true;
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("auto launch %1 failed: %2")
                       .arg(QLatin1String(what), QString::fromUtf8(error.what())));
        return false;
    }
}

} // namespace

const QStringList& urlSchemes() {
    static const QStringList schemes{QStringLiteral("clash"), QStringLiteral("clashmeta"),
                                     QStringLiteral("varnel")};
    return schemes;
}

QStringList registerUrlSchemes(platform::UrlSchemes& schemes) {
    QStringList failed;
    for (const QString& scheme : urlSchemes()) {
        try {
            schemes.registerScheme(scheme);
        } catch (const std::exception& error) {
            // typeid on the reference names the class actually thrown, not std::exception.
            logWarning(QStringLiteral("URL scheme registration skipped for %1 (%2): %3")
                           .arg(scheme, QString::fromLatin1(typeid(error).name()),
                                QString::fromUtf8(error.what())));
            failed << scheme;
        }
    }
    return failed;
}

std::optional<QString> installConfigUrl(const QUrl& link) {
    logInfo(QStringLiteral("onAppLink: ") + link.toString());
    if (link.host() != QLatin1String("install-config")) {
        return std::nullopt;
    }
    const QUrlQuery query(link);
    if (!query.hasQueryItem(QStringLiteral("url"))) {
        return std::nullopt;
    }
    // Full decoding turns %3A and %2F back into ':' and '/', which the strict parse below needs to
    // find a scheme and host.
    const QString url = query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
    // Only a web address may become a profile download.
    const QUrl parsed(url, QUrl::StrictMode);
    // QUrl lower-cases the scheme, so HTTPS passes as well. The decoded text is returned as it was
    // given, not QUrl's normalised form.
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https"))) {
        logWarning(QStringLiteral("install-config link ignored: not a web address"));
        return std::nullopt;
    }
    return url;
}

bool AutoLaunch::isEnable() {
    bool enabled = false;
    // If the check throws, enabled keeps its false.
    tryEntry("check", [&] { enabled = m_entry.isEnabled(); });
    return enabled;
}

bool AutoLaunch::enable() {
    return tryEntry("enable", [&] { m_entry.enable(); });
}

bool AutoLaunch::disable() {
    return tryEntry("disable", [&] { m_entry.disable(); });
}

void AutoLaunch::updateStatus(bool wanted) {
    // A failed check reads as false: wanting true then still tries to enable, while wanting false
    // does nothing.
    if (isEnable() != wanted) {
        wanted ? enable() : disable();
    }
}

} // namespace app

namespace app {

// Nothing is asked of the system here, so both updates are made before the call returns.
void checkPermissions(ProviderContainer& container) {
    container.notifier(batteryOptimizationDisableProvider)->setState(false);
    container.notifier(loadingProvider(LoadingTag::batteryOptimization))->stop();
}

} // namespace app
