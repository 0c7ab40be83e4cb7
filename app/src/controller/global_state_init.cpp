// GlobalState's start-up: everything the first screen needs, read once before it is shown.

#include "common/base/utils.h"
#include "common/log/log.h"
#include "common/storage/preferences.h"
#include "controller/dav_password.h"
#include "controller/global_state.h"
#include "controller/unreadable_rows_notice.h"
#include "core/core_digest.h"
#include "database/database.h"
#include "desktop/locale_binding.h"
#include "hosted/site/hosted_config_runtime.h"
#include "l10n/l10n.h"
#include "models/migration.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/overrides.h"

#include <QCoreApplication>
#include <QDateTime>
#include <sqlite3.h>

namespace app {

namespace {

// ARGB, fully opaque. Not only for hosted mode: init also falls back on it when the platform gives
// no accent colour or when asking for it throws.
constexpr uint32_t kHostedAccentColor = 0xFF16A34A;

// The size a hosted window needs for its two-column layout.
WindowProps hostedStartWindow(WindowProps props) {
    // One side too small replaces both: 1200 x 600 becomes 950 x 700, while exactly 900 x 640 is
    // kept. The other window properties pass through unchanged.
    if (props.width < 900 || props.height < 640) {
        props.width = 950;
        props.height = 700;
    }
    return props;
}

// A reader that throws a std::exception does not stop start-up: version keeps its default, and
// effectiveClientVersion decides what to use in its place.
PackageInfo startPackageInfo(const std::function<QString()>& packageVersion) {
    PackageInfo info;
    try {
        info.version = packageVersion ? packageVersion() : QCoreApplication::applicationVersion();
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Windows package metadata is unavailable (%1); using compiled "
                                  "brand metadata")
                       .arg(errorTypeName(e)));
    }
    const QString effective = effectiveClientVersion(info.version);
    if (effective != info.version) {
        info.version = effective;
    }
    return info;
}

} // namespace

QCoro::Task<void> GlobalState::init(int64_t osMajorVersion, GlobalStateInitOptions options) {
    // The digest can be set only once, so a second init throws StateError right here, before any
    // store is touched. That holds after a failed first call too.
    setCoreSHA256(expectedCoreDigest());
    setUnreadableRowsListener(std::make_shared<UnreadableRowsNotice>());
    m_preReleaseBuild = false;
    // Both hostedMode and platformAccentColor have to be read before options is moved into
    // initData below.
    const bool hosted = options.hostedMode ? options.hostedMode() : hostedConfig().site().enabled;
    uint32_t accent = kHostedAccentColor;
    if (!hosted && options.platformAccentColor) {
        try {
            accent = options.platformAccentColor().value_or(kHostedAccentColor);
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("The platform's accent colour is unavailable (%1)")
                           .arg(errorTypeName(e)));
        }
    }
    // Set once, hence the local that is settled first; the same value goes to
    // platformColorsProvider once there is a container.
    setAccentColor(accent);
    auto data = initData(osMajorVersion, std::move(options), hosted);
    // Installed only when initData has succeeded: after a failure hasContainer() stays false and
    // container() throws.
    setContainer(co_await data);
    container().notifier(platformColorsProvider)->setState(PlatformColors{accent});
}

// Stores passed in options are held as plain references across every co_await, so they must
// outlive the task.
QCoro::Task<std::unique_ptr<ProviderContainer>>
GlobalState::initData(int64_t osMajorVersion, GlobalStateInitOptions options, bool hosted) {
    Preferences& prefs = options.preferences ? *options.preferences : preferences();
    Migration& migrator = options.migration ? *options.migration : migration();
    Database& db = options.database ? *options.database : database();

    std::vector<Override> overrides = std::move(options.overrides);
    // The order in the list is the caller's overrides, then the app state, then the ones built
    // from the stored settings further down.
    for (Override& o :
         buildAppStateOverrides(AppState::initial(Brightness::light, osMajorVersion))) {
        overrides.push_back(std::move(o));
    }
    setPackageInfo(startPackageInfo(options.packageVersion));

    // What the user had stays on disk: a damaged database is moved aside before anything writes
    // to its place, and the client starts on a new one.
    auto checking = db.readsWhole();
    if (!co_await std::move(checking)) {
        logWarning(QStringLiteral("The database is damaged; it is set aside"));
        try {
            auto moving = db.setAsideDamaged(QDateTime::currentDateTime());
            m_damagedDataKept = co_await std::move(moving);
        } catch (const std::exception& e) {
            // The error of the move itself goes to the log only; the caller of init gets
            // SQLITE_CORRUPT.
            logWarning(QStringLiteral("The damaged database could not be set aside: ") +
                       errorText(e));
            // The start ends on the damage, the cause the user can act on.
            throw SqliteError(QStringLiteral("database disk image is malformed"), SQLITE_CORRUPT);
        }
        logInfo(QStringLiteral("The damaged database was kept at ") + *m_damagedDataKept);
    }

    // The WebDAV password an earlier document held: the document is read without it, and it
    // moves into the secret store below.
    QString documentPassword;
    // Handed to the migrator, which calls it with the data of an older layout. It captures locals
    // of this coroutine by reference, so it may run only until migrated has been awaited.
    MigrationHandler handler = [&prefs, &db,
                                &documentPassword](MigrationData data) -> QCoro::Task<Config> {
        if (!data.configMap.isNull()) {
            documentPassword = documentDavPassword(data.configMap.json());
        }
        // Without a settings document the defaults are used, and they are saved like migrated
        // ones.
        Config config =
            data.configMap.isNull() ? Config{} : Config::realFromJson(data.configMap.json());
        // QCoro tasks start when called, so the restore and the save are both under way before
        // either is awaited. If the restore fails, its error is the one that surfaces, and the
        // settings may have been written by then.
        auto restored =
            db.restore(data.profiles, data.scripts, data.rules, data.links, data.proxyGroups);
        auto saved = prefs.saveConfig(toJsonValue(config));
        co_await restored;
        co_await saved;
        co_return config;
    };
    auto stored = prefs.getConfigMap();
    std::optional<Json> map = co_await stored;
    // Has to come before map is moved into the migrator. When the handler runs with a settings
    // document, the password it finds there replaces this one.
    if (map) {
        documentPassword = documentDavPassword(*map);
    }
    auto migrated = migrator.migrationIfNeeded(std::move(map), std::move(handler));
    Config config = co_await migrated;

    // Settings without davProps have no use for a password, so one found in the document is not
    // passed on.
    if (config.davProps) {
        auto taking = withDavPassword(prefs, options.secrets, std::move(config), documentPassword);
        config = co_await std::move(taking);
    }

    // Written back only when it was off, so the next hosted start finds it on and skips the save.
    // It comes before buildConfigOverrides, so that the container is seeded with the changed
    // value.
    if (hosted && !config.patchClashConfig.unifiedDelay) {
        config.patchClashConfig.unifiedDelay = true;
        auto saved = prefs.saveConfig(toJsonValue(config));
        co_await saved;
    }

    for (Override& o : buildConfigOverrides(config)) {
        overrides.push_back(std::move(o));
    }
    auto container = std::make_unique<ProviderContainer>(std::move(overrides));

    auto query = db.profilesDao().query().get();
    const std::vector<Profile> profiles = co_await query;
    // Goes through the notifier, which exists only once the container does, and still happens
    // before init makes that container reachable to the rest of the client.
    container->notifier(profilesProvider)->setAndReorder(profiles);

    AppLocalizations::load(chosenLocale(config.appSettingProps.locale));

    m_startWindowProps = hosted ? hostedStartWindow(config.windowProps) : config.windowProps;
    co_return container;
}

} // namespace app
