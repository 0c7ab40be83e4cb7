/*
 * Packs the database, the settings and the profile and script files into one temporary archive,
 * and takes such an archive back in. A backup collects file names and settings from the container,
 * copies the database and hands everything to backupTo. A restore passes restoreFrom a callback
 * that writes the records, then applies the settings if asked, and last makes sure the current
 * profile still exists. Locations, temporary paths and stores come from the hooks when set, else
 * from the process-wide defaults.
 */
#include "controller/backup_action.h"

#include "common/async/background.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "common/storage/preferences.h"
#include "common/storage/secure_file.h"
#include "database/database.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"

#include <QFile>

namespace app {

const Provider<std::shared_ptr<BackupAction>>
    backupActionProvider("backupActionProvider",
                         [](Ref& ref) { return std::make_shared<BackupAction>(ref.container()); });

namespace {

// Removes a file that holds user data in plain form, on every road.
QCoro::Task<void> removeBackupLeftover(QString path) {
    // The result of the removal is ignored, so a path where nothing was written yet, as after an
    // early failure, is fine here.
    auto remove = [path] { QFile::remove(path); };
    co_await runInBackground(std::move(remove));
}

} // namespace

BackupAction::BackupAction(ProviderContainer& container)
    : m_container(container) {}

Preferences& BackupAction::preferences() const {
    // The namespace is spelled out because the member of the same name hides the free function.
    return m_hooks.preferences ? *m_hooks.preferences : app::preferences();
}

SecureFileStore& BackupAction::files() const {
    return m_hooks.files ? *m_hooks.files : secureFileStore();
}

QCoro::Task<BackupLocations> BackupAction::locations() const {
    if (m_hooks.locations) {
        co_return co_await m_hooks.locations();
    }
    co_return co_await BackupLocations::current();
}

QCoro::Task<QString> BackupAction::tempFile() const {
    if (m_hooks.tempFile) {
        co_return co_await m_hooks.tempFile();
    }
    co_return co_await appPath().tempFilePath();
}

QCoro::Task<QString> BackupAction::backup() {
    Database& db = *m_container.read(databaseProvider);
    auto profileNames = db.profilesDao().fileNames().get();
    auto scriptNames = db.scriptsDao().fileNames().get();
    QStringList fileNames;
    for (const QString& name : co_await std::move(profileNames)) {
        fileNames << name;
    }
    for (const QString& name : co_await std::move(scriptNames)) {
        fileNames << name;
    }

    Json configMap = toJsonValue(m_container.read(configProvider));
    auto version = preferences().getVersion();
    // Added beside the settings' own keys; restoreSettings erases it again before it parses the
    // document.
    configMap["version"] = co_await std::move(version);

    BackupLocations at = co_await locations();
    // VACUUM INTO refuses a target that already holds data, so each call must yield a fresh path;
    // the archive gets its own from a second call.
    const QString copy = co_await tempFile();
    const QString archive = co_await tempFile();
    // C++ allows no co_await inside a catch handler, so the exception is parked here, the files
    // are removed after the block and then it is thrown again.
    std::exception_ptr failure;
    try {
        // VACUUM INTO writes a consistent copy from one read transaction; the statement queue
        // keeps every write of the client before or after it.
        auto copying = db.connection().run<void>([copy](Session& session) {
            // Binding the path as a parameter means quotes in it need no escaping.
            session.prepare("VACUUM INTO ?").bindText(1, copy.toUtf8()).run();
        });
        co_await std::move(copying);
        // Points the archive work at the finished copy instead of the live database file.
        at.databasePath = copy;
        auto writing = backupTo(archive, at, files(), std::move(configMap), std::move(fileNames));
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    // The copy goes on success and on failure alike; the archive goes only on failure, and
    // otherwise belongs to the caller.
    co_await removeBackupLeftover(copy);
    if (failure) {
        co_await removeBackupLeftover(archive);
        std::rethrow_exception(failure);
    }
    co_return archive;
}

QCoro::Task<void> BackupAction::restore(RestoreOption option) {
    // Read before the restore begins, so the strategy in force now decides, not the one in the
    // archive's settings, which may replace it further down.
    const bool isOverride =
        m_container.read(appSettingProvider).restoreStrategy == RestoreStrategy::override;
    const BackupLocations at = co_await locations();
    Database& db = *m_container.read(databaseProvider);
    // The records are written while the restored files are still under the restore's journal,
    // with its mark: files and records change together, whatever cuts the restore short.
    RestoreRecordWriter writeRecords = [&db, isOverride](const MigrationData& data,
                                                         QString mark) -> QCoro::Task<void> {
        return db.restore(data.profiles, data.scripts, data.rules, data.links, data.proxyGroups,
                          isOverride, std::move(mark));
    };
    // The restore task removes its folders on every road and hands back the records.
    auto unpacking = restoreFrom(at, files(), {}, std::move(writeRecords));
    const MigrationData data = co_await std::move(unpacking);

    // An archive without a settings document restores its records and leaves the present settings
    // alone.
    if (option != RestoreOption::onlyProfiles && !data.configMap.isNull()) {
        restoreSettings(data.configMap.json());
    }
    // Needed with either option: the restored settings may name a profile that is not in the
    // database, and a restore of the records alone may have removed the one in use.
    co_await keepCurrentProfileValid();
}

void BackupAction::restoreSettings(const Json& configMap) {
    Json document = configMap;
    document.erase("version");
    // The whole document is parsed before the first notifier is set, so one that fails to parse
    // changes no setting.
    const Config config = Config::realFromJson(document);
    auto& c = m_container;
    c.notifier(patchClashConfigProvider)->setState(config.patchClashConfig);
    c.notifier(appSettingProvider)->setState(config.appSettingProps);
    c.notifier(currentProfileIdProvider)->setState(config.currentProfileId);

    // The archive never carries the password: the stored one stays with the same account.
    std::optional<DAVProps> dav = config.davProps;
    const std::optional<DAVProps> stored = c.read(davSettingProvider);
    // URI and user must both match. With the same URI and user and an empty password, the stored
    // password is filled in; with another user the password stays empty, so it is not carried over
    // to a different account.
    if (dav && stored && dav->password.isEmpty() && dav->uri == stored->uri &&
        dav->user == stored->user) {
        dav->password = stored->password;
    }
    // Set even when the archive has no account, which clears the stored one.
    c.notifier(davSettingProvider)->setState(dav);

    c.notifier(themeSettingProvider)->setState(config.themeProps);
    c.notifier(windowSettingProvider)->setState(config.windowProps);
    c.notifier(vpnSettingProvider)->setState(config.vpnProps);
    c.notifier(proxiesStyleSettingProvider)->setState(config.proxiesStyleProps);
    c.notifier(overrideDnsProvider)->setState(config.overrideDns);
    c.notifier(networkSettingProvider)->setState(config.networkProps);
    c.notifier(hotKeyActionsProvider)->setState(config.hotKeyActions);
}

QCoro::Task<void> BackupAction::keepCurrentProfileValid() {
    const std::optional<int64_t> current = m_container.read(currentProfileIdProvider);
    Database& db = *m_container.read(databaseProvider);
    auto reading = db.profilesDao().query().get();
    const std::vector<Profile> profiles = co_await std::move(reading);
    for (const Profile& profile : profiles) {
        // An empty current id equals no profile, so the loop then runs to its end and the first
        // profile is chosen below.
        if (current == profile.id) {
            co_return;
        }
    }
    // As when the current profile is deleted: the first one, else none.
    const std::optional<int64_t> next =
        profiles.empty() ? std::nullopt : std::optional<int64_t>(profiles.front().id);
    // With current 7 and profiles 3 and 5, the new id is 3; with no profiles it becomes none. If
    // there was no current id and there are no profiles, both sides are empty and nothing is set.
    if (next != current) {
        logInfo(QStringLiteral("The restored current profile is gone; the first one is current"));
        m_container.notifier(currentProfileIdProvider)->setState(next);
    }
}

} // namespace app
