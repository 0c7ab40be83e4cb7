/*
 * Removes stored client data on two scales: a sweep of files that nothing refers to, and a full
 * wipe that ends in the client's exit. The sweep gathers the profile and script ids, lets a
 * background job find the unused paths and has the core delete them. The wipe runs strictly step
 * by step: runtime and hosted session first, then preferences, database and files, then the
 * preferences once more. An exception from a step after the runtime stop ends the wipe there, so
 * the later steps, the exit included, do not run. Both work on the process's own services unless
 * m_parts names others.
 */
#include "controller/store_action.h"

#include "common/async/background.h"
#include "common/async/future.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "common/storage/preferences.h"
#include "common/storage/secure_file.h"
#include "controller/action_support.h"
#include "controller/dav_password.h"
#include "controller/global_state.h"
#include "controller/settings_owner.h"
#include "controller/system_action.h"
#include "core/core_controller.h"
#include "core/runtime_config/landing_proxy.h"
#include "core/tasks/background_tasks.h"
#include "database/database.h"
#include "hosted/session/hosted_session_controller.h"
#include "models/services.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/database/overwrite_lists.h"
#include "providers/database/profiles.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace app {

const Provider<std::shared_ptr<StoreAction>>
    storeActionProvider("storeActionProvider",
                        [](Ref& ref) { return std::make_shared<StoreAction>(ref.container()); });

namespace {

// The script list once it has loaded.
QCoro::Task<std::vector<Script>> loadedScripts(ProviderContainer& container) {
    const auto& now = container.read(scriptsProvider);
    if (now.data) {
        co_return *now.data;
    }
    // The listener completes its own copy of this completer while the coroutine awaits the
    // original, so the two copies must share one state.
    Completer<std::vector<Script>> loaded;
    auto subscription = container.listen(
        scriptsProvider,
        [loaded](const auto&, const AsyncValue<std::vector<Script>>& next) mutable {
            // States without data are passed over, and a second list arriving before the coroutine
            // has resumed must not complete the completer again.
            if (next.data && !loaded.isCompleted()) {
                loaded.complete(*next.data);
            }
        });
    co_return co_await loaded;
}

} // namespace

StoreAction::StoreAction(ProviderContainer& container)
    : m_container(container) {}

Preferences& StoreAction::preferences() const {
    return m_parts.preferences ? *m_parts.preferences : app::preferences();
}

// Collects the ids of all profiles and of the loaded scripts first; a script missing from the list
// would make its file look unused, hence the wait for the list.
QCoro::Task<void> StoreAction::shakingStore() {
    std::vector<int64_t> profileIds;
    for (const Profile& profile : m_container.read(profilesProvider)) {
        profileIds.push_back(profile.id);
    }
    auto loading = loadedScripts(m_container);
    std::vector<int64_t> scriptIds;
    for (const Script& script : co_await std::move(loading)) {
        scriptIds.push_back(script.id);
    }
    const AppPath& paths = modelServices().appPaths();
    auto locatingProfiles = paths.profilesPath();
    const QString profilesDir = co_await std::move(locatingProfiles);
    auto locatingScripts = paths.scriptsDirPath();
    const QString scriptsDir = co_await std::move(locatingScripts);
    // The paths and ids are captured by value, so the job does not touch the container or this
    // coroutine's locals from another thread.
    auto scanning = runInBackground([profilesDir, scriptsDir, profileIds, scriptIds] {
        return shakingProfiles(profilesDir, scriptsDir, profileIds, scriptIds);
    });
    const QStringList unused = co_await std::move(scanning);
    CoreController& core = *m_container.read(coreControllerProvider);
    // QCoro tasks start when they are created, so all deletions are under way before the first
    // reply is awaited.
    std::vector<QCoro::Task<QString>> deletions;
    for (const QString& path : unused) {
        deletions.push_back(core.deleteFile(path));
    }
    QString firstRefusal;
    // An empty reply means success. Every reply is awaited even after a refusal, so one refused
    // file does not hold back the others: replies "", "busy", "denied" end in a StateError with
    // "busy".
    for (auto& deletion : deletions) {
        const QString reply = co_await std::move(deletion);
        if (firstRefusal.isEmpty() && !reply.isEmpty()) {
            firstRefusal = reply;
        }
    }
    if (!firstRefusal.isEmpty()) {
        throw StateError(firstRefusal);
    }
}

QCoro::Task<void> StoreAction::handleClear() {
    // A runtime that fails to stop is only logged, and the wipe goes on.
    if (m_container.read(isStartProvider)) {
        std::exception_ptr failure;
        try {
            auto stopping = m_container.read(runtimeLifecycleProvider)->updateStatus(false, true);
            co_await std::move(stopping);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            logWarning(QStringLiteral("[SECURITY] unable to stop tunnel before clearing data: ") +
                       errorLogText(failure) + QLatin1Char('\n'));
        }
    }
    // This comes before any local file is touched: if clearing the proxy, finding the session or
    // logging out throws, the preferences and the database are still in place.
    if (hostedModeEnabled()) {
        // The landing proxy's address, user name and password leave the secret store first.
        auto clearing =
            m_parts.clearLandingProxy ? m_parts.clearLandingProxy() : hostedLandingProxy().clear();
        co_await std::move(clearing);
        std::shared_ptr<HostedSessionController> session =
            m_parts.hostedSession ? m_parts.hostedSession() : hostedSession();
        if (!session) {
            throw StateError(QStringLiteral("Hosted session has not been initialized."));
        }
        auto leaving = session->logout();
        co_await std::move(leaving);
    }
    auto clearing = preferences().clearPreferences();
    co_await std::move(clearing);
    logInfo(QStringLiteral("clear preferences"));
    // The WebDAV password is kept beside the document, in the secret store: without an account
    // its entry goes.
    auto forgetting =
        syncDavPassword(m_parts.secrets ? m_parts.secrets : davPasswordStorage(), std::nullopt);
    co_await std::move(forgetting);

    const AppPath& paths = modelServices().appPaths();
    // The database is closed before its file is removed below; a container without a database
    // skips this.
    if (Database* db = m_container.read(databaseProvider)) {
        auto closing = db->close();
        co_await std::move(closing);
    }
    auto locatingDatabase = paths.databasePath();
    const QString database = co_await std::move(locatingDatabase);
    auto locatingConfig = paths.configFilePath();
    const QString config = co_await std::move(locatingConfig);
    for (const QString& file : {database, config}) {
        // A file that is already gone is no failure, so a wipe that broke off earlier can be run
        // again.
        if (QFile::exists(file) && !QFile::remove(file)) {
            throw StateError(QStringLiteral("A data file cannot be deleted"));
        }
    }
    auto locatingHome = paths.homeDirPath();
    const QString home = co_await std::move(locatingHome);
    auto wiping = modelServices().secureFileStore().cleanupRuntimeFiles(home);
    co_await std::move(wiping);
    // The support chat's web profile: its cookies and stored pages.
    QDir webProfile(home + QStringLiteral("/webview"));
    if (webProfile.exists() && !webProfile.removeRecursively()) {
        throw StateError(QStringLiteral("A data file cannot be deleted"));
    }
    // The scripts, and what a restore downloaded (the archive holds the database, the settings
    // and the profiles with their passwords) or unpacked.
    auto locatingScripts = paths.scriptsDirPath();
    const QString scripts = co_await std::move(locatingScripts);
    auto locatingBackup = paths.backupFilePath();
    const QString backup = co_await std::move(locatingBackup);
    auto locatingRestore = paths.restoreDirPath();
    const QString restore = co_await std::move(locatingRestore);
    // The last two entries are siblings derived from known paths: a restore folder /h/restore
    // gives /h/restore-staging, and a home /h gives /h/restore-journal.json.
    for (const QString& entry : {scripts, backup, restore, restore + QStringLiteral("-staging"),
                                 home + QStringLiteral("/restore-journal.json")}) {
        auto removing = FileSystemEntityExt::safeDelete(entry, true);
        co_await std::move(removing);
    }

    auto locatingProfiles = paths.profilesPath();
    const QString profilesDir = co_await std::move(locatingProfiles);
    // Deepest entries first, so that a folder is empty when its turn comes.
    QStringList entries;
    // Hidden and system entries are listed too; otherwise they would stay behind and keep their
    // folders from becoming empty.
    QDirIterator it(profilesDir,
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The iterator yields a folder before its contents, and prepending reverses that: a, a/b,
        // a/b/c is stored as a/b/c, a/b, a. The listing is complete before the first deletion, so
        // the tree does not change under the iterator.
        entries.prepend(it.next());
    }
    CoreController& core = *m_container.read(coreControllerProvider);
    // Each deletion is awaited before the next one starts, unlike in shakingStore, because a
    // folder can go only after its contents have gone.
    for (const QString& entry : entries) {
        auto deleting = core.deleteFile(entry);
        const QString reply = co_await std::move(deleting);
        // A refusal counts only while the entry still exists; an error about something already
        // gone does not stop the wipe.
        if (!reply.isEmpty() && QFileInfo::exists(entry)) {
            throw StateError(reply);
        }
    }
    // A save still waiting would write the settings back as the client exits.
    m_container.read(settingsOwnerProvider)->forget();
    // Many suspensions lie between the first clear and this one, and a save may have run in one of
    // them. With the waiting save forgotten, this clear removes what such a save wrote.
    auto clearingAgain = preferences().clearPreferences();
    co_await std::move(clearingAgain);
    if (m_parts.exit) {
        m_parts.exit();
    } else {
        // handleExit begins by saving pending settings, which is why forget() has to run before
        // this point. The exit is not awaited, so this coroutine can finish while the exit is
        // still in progress.
        runUnawaited(m_container.read(systemActionProvider)->handleExit());
    }
}

} // namespace app
