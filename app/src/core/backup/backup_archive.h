#pragma once

// The backup archive: a ZIP of the database, the settings document and the profile and script
// files, and its restore. Profiles travel as plaintext so that an archive restores on another
// installation, whose secure-file key differs; the restore encrypts them again. The restore
// refuses archives that could write outside their folder or swamp the disk or the memory, and
// changes no current file until everything in the archive has been read, converted and staged.
// It then puts the staged files in place under a journal: a commit cut short (the process
// killed) is undone by the next restore or by recoverInterruptedRestore at start-up.

#include "common/data/json.h"
#include "models/generation.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace app {

class AppPath;
class SecureFileStore;

// What a restore accepts: an archive of more entries, or whose entries unpack to more bytes in
// all, is refused whole. A real backup is a database, a settings file and a few hundred profiles
// and scripts of at most 16 MiB each.
struct BackupLimits {
    // The archive file itself: its entries at most as large as they unpack, and their headers.
    int64_t maxArchiveBytes = (int64_t(1) << 30) + (int64_t(64) << 20);
    int64_t maxEntries = 10'000;
    int64_t maxUnpackedBytes = int64_t(1) << 30; // 1 GiB
    // Each entry is held to its own bound, checked before and while it is unpacked: the settings
    // document is read whole into memory, profile and script files are read whole as well.
    int64_t maxSettingsBytes = int64_t(4) << 20; // 4 MiB
    int64_t maxFileBytes = int64_t(16) << 20;    // 16 MiB, the largest profile
    // Records of each table of the archive's database: they are read whole into memory, where a
    // small archive of millions of rules swells to gigabytes.
    int64_t maxRecordsPerTable = 100'000;
    // The database entry, and each value of its records: 100,000 real rules take about 5 MB,
    // and no rule, link or group needs a text of 64 KiB.
    int64_t maxDatabaseBytes = int64_t(64) << 20; // 64 MiB
    int64_t maxTextBytes = int64_t(64) << 10;     // 64 KiB
    // What the restore writes in all, in each of its steps (an old archive's conversion, the
    // staging of the files): bounded by what it reads, not by what its records name.
    int64_t maxWrittenBytes = int64_t(1) << 30; // 1 GiB

    bool operator==(const BackupLimits&) const = default;
};

// Where a backup or restore reads and writes.
struct BackupLocations {
    QString home;         // the data directory; restored files go below it
    QString databasePath; // the client's database file
    QString profilesDir;
    QString scriptsDir;
    QString backupFile; // the archive a restore reads
    QString restoreDir; // where a restore unpacks

    // The client's own locations.
    static QCoro::Task<BackupLocations> current();
    // The locations below these paths.
    static QCoro::Task<BackupLocations> of(const AppPath& paths);
};

// One entry of an archive being written.
struct BackupEntry {
    QString name;
    QByteArray bytes;
    QDateTime modified;
    uint32_t mode = 0600;
};

// The settings document as the archive stores it: the WebDAV password blank.
QByteArray backupSettingsText(Json configMap);

// Writes the archive; a failure leaves no archive behind.
void writeBackupArchive(const QString& archivePath, const std::vector<BackupEntry>& entries);
// Empties the restore folder and unpacks the archive into it. Refused whole, before anything is
// unpacked: absolute names, names with a ".." part or a backslash, links, devices and other
// special entries, and archives over the limits (the unpacked bytes are also counted as they come,
// whatever the archive declares).
void unpackBackupArchive(const QString& archivePath, const QString& restoreDir,
                         const BackupLimits& limits = {});

// The archive in a fresh temporary file; its path. The database must exist.
QCoro::Task<QString> backupTask(Json configMap, QStringList fileNames);
QCoro::Task<void> backupTo(QString archivePath, BackupLocations locations, SecureFileStore& files,
                           Json configMap, QStringList fileNames);

// Writes the restored records into the client's database with `mark` in the same transaction
// (Database::restore's restore mark).
using RestoreRecordWriter =
    std::function<QCoro::Task<void>(const MigrationData& data, QString mark)>;

// Unpacks the archive at the backup path, reads its settings and records, and puts its profile
// and script files into the data directory (profiles encrypted). An archive without a data
// version goes through the old-settings migration. With a record writer, the records are written
// while the journal of the files still stands, so that files and records change together: a
// failure of the writer puts the old files back, and a cut is settled by the next start on the
// side the database is on. The restore and staging folders are removed on every road (the
// records are in the result).
QCoro::Task<MigrationData> restoreTask();
QCoro::Task<MigrationData> restoreFrom(BackupLocations locations, SecureFileStore& files,
                                       BackupLimits limits = {},
                                       RestoreRecordWriter writeRecords = {});

// Settles a restore that was cut short (its journal is still there): when the database holds the
// restore's mark its records were written and its files stay; otherwise every current file it
// replaced comes back and every file it added goes. Then its leftovers are removed. Nothing to do
// after a clean run. Start-up calls it before anything reads the profiles.
void recoverInterruptedRestore(const BackupLocations& locations);
QCoro::Task<void> recoverInterruptedRestoreTask();

// Runs after each rename of a restore's commit with the number done so far: tests stop the
// process or fail the commit there. Empty by default.
void setRestoreCommitHookForTesting(std::function<void(int)> hook);

} // namespace app
