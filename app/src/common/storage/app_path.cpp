/*
 * Settles each base directory once, in the constructor, by trying a first choice, a fallback and a
 * last resort, and keeps either the path or the exception that ended the attempt. The getters
 * replay that outcome through value(), so a directory that could not be had is reported to the
 * caller who asks for it and leaves the others usable. The remaining paths are made by joining
 * names onto these results, without checking or creating anything. The data directory has to be
 * settled before the run-time one, whose last resort is a folder inside it.
 */
#include "common/storage/app_path.h"

#include "common/base/brand.h"
#include "common/base/errors.h"
#include "common/base/utils.h"
#include "platform/file_system.h"

#include <QFileInfo>
#include <functional>

namespace app {

namespace {

using platform::joinPath;
using Source = std::function<std::optional<QString>()>;
using Prepare = void (*)(const QString&);

// An existing directory is left as it is, permissions included. An error from creating one makes
// the resolver move on to its next source, or escapes if this was the last resort.
void prepareDirectory(const QString& path) {
    if (platform::entryKind(path) != platform::EntryKind::directory) {
        platform::createDirectories(path);
    }
}

// A data folder that exists and cannot be used. It ends the resolution: moving on to another
// folder would look to the user as if their data were gone.
class UnusableDataFolder : public StateError {
public:
    using StateError::StateError;
};

// No folder of the user's to keep their data in.
class NoHomeFolder : public StateError {
public:
    using StateError::StateError;
};

void prepareDataDirectory(const QString& path) {
    // Taken before the call below, which may create the folder: the handler has to know whether
    // something stood there beforehand.
    const bool existed = platform::entryKind(path) != platform::EntryKind::missing;
    try {
        platform::ensurePrivateUserDirectory(path);
    } catch (const platform::FileSystemError& e) {
        // Nothing was there, so choosing another folder hides no user data: the plain error goes
        // out and the resolver tries its next source.
        if (!existed) {
            throw;
        }
        throw UnusableDataFolder(
            QStringLiteral("The data folder %1 cannot be used: %2").arg(path, e.osMessage()));
    }
}

// Runs the primary source; its failure or silence moves on to the fallback, whose failure moves
// on to the last resort. Only the last resort's error escapes, and an unusable data folder's.
QString resolveDirectoryOrFallback(const Source& primary, const Source& fallback,
                                   const std::function<QString()>& lastResort, Prepare prepare) {
    // A source succeeds only once its directory is prepared too. If the primary gives nothing and
    // the fallback names a folder whose preparation throws, the result comes from lastResort, just
    // as if the fallback had named none.
    for (const Source* source : {&primary, &fallback}) {
        try {
            if (const auto dir = (*source)()) {
                prepare(*dir);
                return *dir;
            }
        } catch (const UnusableDataFolder&) {
            // Has to stand before the catch-all, which would swallow it and let the next folder be
            // tried.
            throw;
        } catch (...) {
        }
    }
    const QString dir = lastResort();
    prepare(dir);
    return dir;
}

// Turns a throwing computation into a value that can be stored. The exception_ptr keeps the
// original type, so a later rethrow can still be caught as the specific error it was.
template <class F>
std::variant<QString, std::exception_ptr> capture(F fn) {
    try {
        return fn();
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace

AppPath::AppPath(std::shared_ptr<platform::PathService> service)
    : m_service(std::move(service)) {
    // The lambdas below take this and other locals by reference. That holds because capture() runs
    // them before the constructor returns and none of them is kept.
    auto& s = *m_service;
    const QString applicationId = brandValues().applicationId;
    const QString displayName = brandValues().displayName;
    // Without the brand's names the application's folder would be the shared base itself (the
    // user's data root, the system temporary directory), which would then be made private and
    // swept for leftovers: such a directory fails instead.
    const auto underApp = [&](const QString& base) {
        // Thrown from a first or second source, this is swallowed by the resolver; thrown from a
        // last resort, it becomes the stored outcome of that directory.
        if (applicationId.isEmpty() || displayName.isEmpty()) {
            throw StateError("The brand names no application folder");
        }
        // With the base /tmp, the id org.x and the name App this gives /tmp/org.x/App.
        return joinPath(joinPath(base, applicationId), displayName);
    };
    // A missing or blank variable puts the application's folder under the system temp.
    const auto appFolderUnder = [&, this](std::optional<QString> base) -> std::optional<QString> {
        // This source gives a path or throws; it does not return nothing, so the last resort is
        // reached from here only through an error.
        return underApp(base.value_or(m_service->systemTemporaryDirectory()));
    };
    const auto lastResort = [&, this] { return underApp(m_service->systemTemporaryDirectory()); };

    // The user's data is kept only in a folder of theirs: without a home (no $XDG_DATA_HOME and
    // no usable $HOME) the client says so rather than keep it in the temporary folder, which
    // the system empties.
    m_home = capture([&] {
        return resolveDirectoryOrFallback(
            [&] { return s.applicationSupportDirectory(applicationId); },
            [&]() -> std::optional<QString> {
                const auto base = s.roamingDataDirectory();
                return base ? std::optional(underApp(*base)) : std::nullopt;
            },
            [&]() -> QString {
                // Reached when both sources gave nothing or failed, so the base is asked for again
                // merely to word the message: either a base exists and no folder could be had
                // under it, or the environment names no home at all. As this lambda has no path to
                // return, the chain ends in an error.
                const auto base = s.roamingDataDirectory();
                throw NoHomeFolder(
                    base ? QStringLiteral("No home folder: no data folder can be made under %1")
                               .arg(*base)
                         : QStringLiteral("No home folder: HOME and XDG_DATA_HOME name none"));
            },
            &prepareDataDirectory);
    });
    m_downloads = capture([&] {
        return resolveDirectoryOrFallback([&] { return s.downloadsDirectory(); },
                                          [&]() -> std::optional<QString> {
                                              // With a profile directory of /home/u this gives
                                              // /home/u/Downloads. The folder under local data is
                                              // considered only when there is no profile
                                              // directory; if Downloads cannot be created, the
                                              // chain goes to the last resort instead.
                                              if (const auto home = s.userProfileDirectory()) {
                                                  return joinPath(*home,
                                                                  QStringLiteral("Downloads"));
                                              }
                                              return appFolderUnder(s.localDataDirectory());
                                          },
                                          lastResort, &prepareDirectory);
    });
    // The fallback is the shared temporary directory itself, not a folder under it. That suits
    // prepareDirectory, which does not touch the permissions of what exists; a preparation that
    // makes directories private must not be used here.
    m_temp = capture([&] {
        return resolveDirectoryOrFallback(
            [&] { return s.temporaryDirectory(); },
            [&]() -> std::optional<QString> { return s.systemTemporaryDirectory(); }, lastResort,
            &prepareDirectory);
    });
    m_cache = capture([&] {
        return resolveDirectoryOrFallback(
            [&] { return s.applicationCacheDirectory(applicationId); },
            [&] { return appFolderUnder(s.localDataDirectory()); }, lastResort, &prepareDirectory);
    });
    // Keep this after m_home: the last resort reads it through value(). If the data directory
    // failed as well, its stored exception is rethrown there and becomes this directory's outcome
    // too.
    m_runtime = capture([&] {
        return resolveDirectoryOrFallback(
            [&]() -> std::optional<QString> {
                const auto base = s.runtimeDirectory();
                // Only the application id is needed in this chain, so a brand without a display
                // name still gets a run-time directory. Returning nothing moves on to the next
                // source.
                if (!base || applicationId.isEmpty()) {
                    return std::nullopt;
                }
                return joinPath(*base, applicationId);
            },
            [&]() -> std::optional<QString> {
                if (applicationId.isEmpty()) {
                    return std::nullopt;
                }
                // The system temporary directory is shared by all accounts, so the user id keeps
                // their folders apart: the id org.x and user 1000 give org.x-1000.
                return joinPath(s.systemTemporaryDirectory(),
                                applicationId + QLatin1Char('-') +
                                    QString::number(platform::userId()));
            },
            [&] { return joinPath(value(m_home), QStringLiteral("runtime")); },
            &platform::ensurePrivateDirectory);
    });
    // No exception is stored for this one: without a configuration folder or an application id the
    // member stays empty, and secretKeyDir() hands out the empty string, which callers have to
    // test for.
    if (const auto config = s.configDirectory(); config && !applicationId.isEmpty()) {
        m_secretKeys = joinPath(joinPath(*config, applicationId), QStringLiteral("keys"));
    }
    // A failure leaves the path empty and goes unreported, so the directories stay usable. The
    // helper and core paths are derived from this member.
    try {
        m_executablePath = s.executablePath();
    } catch (...) {
    }
}

// A failed directory fails the same way on each call: the stored exception is rethrown and the
// resolution is not tried again.
QString AppPath::value(const Resolved& resolved) {
    if (const auto* error = std::get_if<std::exception_ptr>(&resolved)) {
        std::rethrow_exception(*error);
    }
    return std::get<QString>(resolved);
}

QString AppPath::homeDir() const {
    return value(m_home);
}
QString AppPath::downloadDir() const {
    return value(m_downloads);
}
QString AppPath::tempDir() const {
    return value(m_temp);
}
QString AppPath::cacheDir() const {
    return value(m_cache);
}
QString AppPath::runtimeDir() const {
    return value(m_runtime);
}
QString AppPath::secretKeyDir() const {
    return m_secretKeys;
}

// The task forms add no background work. They call the plain getter, and a stored error reaches
// the caller when the task is awaited.
QCoro::Task<QString> AppPath::homeDirPath() const {
    co_return homeDir();
}
QCoro::Task<QString> AppPath::downloadDirPath() const {
    co_return downloadDir();
}
QCoro::Task<QString> AppPath::tempPath() const {
    co_return tempDir();
}
QCoro::Task<QString> AppPath::cacheDirPath() const {
    co_return cacheDir();
}
QCoro::Task<QString> AppPath::runtimeDirPath() const {
    co_return runtimeDir();
}

QCoro::Task<QString> AppPath::profilesPath() const {
    co_return joinPath(homeDir(), QStringLiteral("profiles"));
}
// The id is taken by value because a coroutine may outlive the caller's argument. An id of 42
// gives profiles/42.yaml in the data directory.
QCoro::Task<QString> AppPath::getProfilePath(QString id) const {
    co_return joinPath(co_await profilesPath(), id + QStringLiteral(".yaml"));
}
QCoro::Task<QString> AppPath::getProvidersRootPath() const {
    co_return joinPath(co_await profilesPath(), QStringLiteral("providers"));
}
QCoro::Task<QString> AppPath::getProvidersDirPath(QString id) const {
    co_return joinPath(co_await getProvidersRootPath(), id);
}
QCoro::Task<QString> AppPath::scriptsDirPath() const {
    co_return joinPath(homeDir(), QStringLiteral("scripts"));
}
QCoro::Task<QString> AppPath::getScriptPath(QString id) const {
    co_return joinPath(co_await scriptsDirPath(), id + QStringLiteral(".js"));
}
QCoro::Task<QString> AppPath::databasePath() const {
    co_return joinPath(homeDir(), QStringLiteral("database.sqlite"));
}
QCoro::Task<QString> AppPath::configFilePath() const {
    co_return joinPath(homeDir(), QStringLiteral("config.yaml"));
}
QString AppPath::sharedPreferencesFile() const {
    return joinPath(homeDir(), QStringLiteral("shared_preferences.json"));
}
QCoro::Task<QString> AppPath::sharedPreferencesPath() const {
    co_return sharedPreferencesFile();
}
QCoro::Task<QString> AppPath::backupFilePath() const {
    co_return joinPath(homeDir(), QStringLiteral("backup.zip"));
}
QCoro::Task<QString> AppPath::restoreDirPath() const {
    co_return joinPath(homeDir(), QStringLiteral("restore"));
}
QCoro::Task<QString> AppPath::tempFilePath() const {
    co_return joinPath(tempDir(), QStringLiteral("temp") + Utils::id());
}

QString AppPath::executableDirPath() const {
    return QFileInfo(m_executablePath).path();
}
QString AppPath::executableExtension() const {
    return {};
}
QString AppPath::helperPath() const {
    return joinPath(executableDirPath(), QStringLiteral("helper") + executableExtension());
}
QString AppPath::corePath() const {
    return joinPath(executableDirPath(), QStringLiteral("VarnelCore") + executableExtension());
}

AppPath& appPath() {
    // A local static is constructed once even if several threads make the first call together;
    // that call does the disk work, and the others wait for it. If construction throws, the next
    // call tries again.
    static AppPath instance;
    return instance;
}

} // namespace app
