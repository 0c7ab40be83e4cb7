/*
 * Builds the geo resource rows from three sources: the URLs in the patched config, the updating
 * flags and the files on disk. The constructor listens to the first two, and refresh() rebuilds
 * all rows when one changes; the files have no listener, so a change on disk shows at the next
 * refresh. Commands from the page map a row's name back to its resource and run as unawaited tasks
 * under safeRun. The interval and URL checks are static and touch none of this state.
 */
#include "settings/resources_state.h"

#include "common/async/future.h"
#include "common/base/datetime.h"
#include "common/data/string_ext.h"
#include "common/storage/app_path.h"
#include "controller/global_state.h"
#include "l10n/l10n.h"
#include "l10n/time_ago.h"
#include "models/common.h"
#include "models/core_settings.h"
#include "models/services.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "settings/settings_commands.h"

#include <QFileInfo>
#include <limits>

namespace app::settings {

namespace {

// Sets the row order and is also the whole set of names resourceNamed() can find.
constexpr GeoResource kGeoResources[] = {GeoResource::MMDB, GeoResource::ASN, GeoResource::GEOIP,
                                         GeoResource::GEOSITE};

} // namespace

ResourcesState::ResourcesState(QObject* parent)
    : ResourcesState(qmlContainer(), parent) {}

ResourcesState::ResourcesState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    m_subscriptions.push_back(
        m_container.listen(patchClashConfigProvider,
                           [this](const PatchClashConfig& before, const PatchClashConfig& after) {
                               // A config change that leaves the URLs alone skips refresh() and
                               // its file checks.
                               if (before.geoXUrl != after.geoXUrl) {
                                   refresh();
                               }
                           }));
    for (const GeoResource resource : kGeoResources) {
        m_subscriptions.push_back(
            m_container.listen(isUpdatingProvider(geoResourceUpdatingKey(resource)),
                               [this](const bool&, const bool&) { refresh(); }));
    }
    refresh();
}

std::optional<GeoResource> ResourcesState::resourceNamed(const QString& name) {
    for (const GeoResource resource : kGeoResources) {
        if (enumName(resource) == name) {
            return resource;
        }
    }
    return std::nullopt;
}

void ResourcesState::updateResource(const QString& name) {
    const std::optional<GeoResource> resource = resourceNamed(name);
    if (!resource) {
        return;
    }
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine's frame, while captures would be destroyed with the temporary lambda at the end of
    // this statement. The inner lambda may capture, because it is a local of that frame and lives
    // until the wait on safeRun is over.
    runUnawaited([](GeoResource resource, QString name) -> QCoro::Task<void> {
        auto update = [resource]() -> QCoro::Task<void> {
            auto updating = settingsCommands().updateGeoResource(resource);
            co_await std::move(updating);
        };
        auto run = globalState().safeRun(update, {.silence = false, .title = name});
        co_await std::move(run);
    }(*resource, name));
}

void ResourcesState::updateUrl(const QString& name, const QString& url) {
    const std::optional<GeoResource> resource = resourceNamed(name);
    if (!resource) {
        return;
    }
    runUnawaited([](GeoResource resource, QString name, QString url) -> QCoro::Task<void> {
        // The store runs inside the task given to safeRun, so an exception it throws reaches
        // safeRun and not the caller of updateUrl().
        auto store = [resource, url]() -> QCoro::Task<void> {
            settingsCommands().setGeoResourceUrl(resource, url);
            co_return;
        };
        auto run = globalState().safeRun(store, {.silence = false, .title = name});
        co_await std::move(run);
    }(*resource, name, url));
}

QString ResourcesState::fileName(GeoResource resource) {
    switch (resource) {
    case GeoResource::MMDB:
        return QStringLiteral("GEOIP.metadb");
    case GeoResource::ASN:
        return QStringLiteral("ASN.mmdb");
    case GeoResource::GEOIP:
        return QStringLiteral("GEOIP.dat");
    case GeoResource::GEOSITE:
        return QStringLiteral("GEOSITE.dat");
    }
    return {};
}

QString ResourcesState::fileDescription(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        return {};
    }
    return FileInfo{info.size(), info.lastModified()}.getDesc(currentTimeAgoTexts());
}

QString ResourcesState::intervalError(const QString& text) {
    const AppLocalizations& l = currentAppLocalizations();
    if (text.isEmpty()) {
        return l.emptyTip(l.geoAutoUpdateInterval());
    }
    bool number = false;
    // "1.5" and "abc" fail the conversion and get the number message; "0" and "-3" convert and are
    // caught by the range check.
    const qlonglong value = text.toLongLong(&number);
    if (!number) {
        return l.numberTip(l.geoAutoUpdateInterval());
    }
    if (value <= 0) {
        return l.geoAutoUpdateIntervalTip();
    }
    return {};
}

int ResourcesState::intervalHours(const QString& text) {
    bool number = false;
    const qlonglong value = text.toLongLong(&number);
    // Parsing to 64 bits lets the upper bound be tested before the value is narrowed: 2147483647
    // passes, 2147483648 gives 0.
    return number && value > 0 && value <= std::numeric_limits<int>::max() ? int(value) : 0;
}

QString ResourcesState::urlError(const QString& text) {
    const AppLocalizations& l = currentAppLocalizations();
    if (text.isEmpty()) {
        // The tip is built with an empty label, so trimmed() drops a space left at either end.
        return l.emptyTip(QString()).trimmed();
    }
    if (!isUrl(text)) {
        return l.urlTip(QString()).trimmed();
    }
    return {};
}

void ResourcesState::refresh() {
    const GeoXUrl urls = m_container.read(patchClashConfigProvider).geoXUrl;
    const GeoXUrl defaults = defaultGeoXUrl();
    QString home;
    try {
        home = modelServices().appPaths().homeDir();
    } catch (const std::exception&) {
        // No data directory: the rows show no file.
    }
    QVariantList rows;
    for (const GeoResource resource : kGeoResources) {
        // Either pointer may be null, and the row then carries an empty string.
        const QString* url = urls.find(resource);
        const QString* fallback = defaults.find(resource);
        rows.push_back(QVariantMap{
            {QStringLiteral("name"), enumName(resource)},
            {QStringLiteral("url"), url ? *url : QString()},
            {QStringLiteral("defaultUrl"), fallback ? *fallback : QString()},
            {QStringLiteral("updating"),
             m_container.read(isUpdatingProvider(geoResourceUpdatingKey(resource)))},
            {QStringLiteral("description"),
             home.isEmpty() ? QString()
                            : fileDescription(home + QLatin1Char('/') + fileName(resource))},
        });
    }
    // A rebuild that gives equal rows emits nothing, so the view is not reloaded for it.
    if (rows != m_rows) {
        m_rows = rows;
        emit rowsChanged();
    }
}

} // namespace app::settings
