#pragma once

// The user's data into one backup archive and back: the database copied on its own thread, the
// settings document, the profile and script files; a restore puts the records into the database
// and, when asked, the settings into their notifiers.

#include "core/backup/backup_archive.h"
#include "models/enum/enums.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <functional>
#include <memory>

namespace app {

class Preferences;

struct BackupActionHooks {
    Preferences* preferences = nullptr; // preferences() when null
    SecureFileStore* files = nullptr;   // secureFileStore() when null
    // Where the archive work reads and writes; BackupLocations::current() when empty.
    std::function<QCoro::Task<BackupLocations>()> locations;
    // A fresh temporary file path; the data directory's temporary folder when empty.
    std::function<QCoro::Task<QString>()> tempFile;
};

class BackupAction {
public:
    explicit BackupAction(ProviderContainer& container);

    void setHooks(BackupActionHooks hooks) { m_hooks = std::move(hooks); }

    // The path of a new archive in a temporary file. The database goes in as a copy made on its
    // own thread between two transactions, so a write running meanwhile cannot tear it.
    QCoro::Task<QString> backup();
    // Restores from the archive at the data directory's "backup.zip". The database first; the
    // settings (all but the excluded Wi-Fi networks) only with RestoreOption::all and only once
    // the database restore has succeeded.
    QCoro::Task<void> restore(RestoreOption option);

private:
    Preferences& preferences() const;
    SecureFileStore& files() const;
    QCoro::Task<BackupLocations> locations() const;
    QCoro::Task<QString> tempFile() const;
    void restoreSettings(const Json& configMap);
    QCoro::Task<void> keepCurrentProfileValid();

    ProviderContainer& m_container;
    BackupActionHooks m_hooks;
};

extern const Provider<std::shared_ptr<BackupAction>> backupActionProvider;

} // namespace app
