#pragma once

#include "platform/paths.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <memory>
#include <variant>

namespace app {

// Where the client keeps its files. Four per-user directories (data, downloads, temporary,
// cache) and a private run-time directory are resolved once, on construction, each through a
// chain of fallbacks that ends in the system temporary directory; every other path is derived
// from them. Paths are joined with "/". Only the base directories are created; the data and
// run-time directories are private (0700, owned by this user).
//
// Fallbacks on this desktop, with <app> = <applicationId>/<displayName> of the brand:
//   data       platform application support, else <roaming data>/<app>
//   downloads  platform downloads, else <home>/Downloads, else <local data>/<app>
//   temporary  platform temporary, else the system temporary directory
//   cache      platform application cache, else <local data>/<app>
//   run-time   $XDG_RUNTIME_DIR/<applicationId>, else <system temp>/<applicationId>-<uid>,
//              else <data>/runtime
// where a missing or blank variable makes <system temp> the base, and the last resort of every
// chain is <system temp>/<app>. A brand without an application id or display name has no <app>:
// the directories that need one fail with StateError rather than take a shared base.
class AppPath {
public:
    explicit AppPath(
        std::shared_ptr<platform::PathService> service = platform::systemPathService());

    QCoro::Task<QString> homeDirPath() const;
    QCoro::Task<QString> downloadDirPath() const;
    QCoro::Task<QString> tempPath() const;
    QCoro::Task<QString> cacheDirPath() const;
    // Where plaintext copies for the core live while the core reads them.
    QCoro::Task<QString> runtimeDirPath() const;

    QCoro::Task<QString> profilesPath() const;
    QCoro::Task<QString> getProfilePath(QString id) const;
    QCoro::Task<QString> getProvidersRootPath() const;
    QCoro::Task<QString> getProvidersDirPath(QString id) const;
    QCoro::Task<QString> scriptsDirPath() const;
    QCoro::Task<QString> getScriptPath(QString id) const;
    QCoro::Task<QString> databasePath() const;
    QCoro::Task<QString> configFilePath() const;
    QCoro::Task<QString> sharedPreferencesPath() const;
    QCoro::Task<QString> backupFilePath() const;
    QCoro::Task<QString> restoreDirPath() const;
    // A fresh name "temp<id>" in the temporary directory; the file is not created.
    QCoro::Task<QString> tempFilePath() const;

    QString executableDirPath() const;
    QString executableExtension() const;
    QString helperPath() const;
    QString corePath() const;

    // The same directories without waiting, for start-up code and workers. Each throws the
    // error of its resolution's last resort.
    QString homeDir() const;
    QString downloadDir() const;
    QString tempDir() const;
    QString cacheDir() const;
    QString runtimeDir() const;
    QString sharedPreferencesFile() const;
    // Where the secret store's fallback file keeps its key: <config>/<applicationId>/keys, a
    // folder of its own outside the data folder; empty when the desktop names no configuration
    // folder or the brand no application id. Not created here.
    QString secretKeyDir() const;

private:
    using Resolved = std::variant<QString, std::exception_ptr>;
    static QString value(const Resolved& resolved);

    std::shared_ptr<platform::PathService> m_service;
    Resolved m_home;
    Resolved m_downloads;
    Resolved m_temp;
    Resolved m_cache;
    Resolved m_runtime;
    QString m_secretKeys;
    QString m_executablePath;
};

// The process-wide instance, resolved on first access with the desktop's path service.
AppPath& appPath();

} // namespace app
