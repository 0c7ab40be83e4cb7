/*
 * Packs the client's database, settings, profiles and scripts into a ZIP archive, and restores
 * such an archive over the current data. A backup gathers everything in memory, writes the archive
 * and then wipes the buffers. A restore unpacks and checks the archive, reads its records, stages
 * the files, writes a journal, renames the files into place, lets the caller write the records and
 * drops the journal. The journal, together with the mark stored with the records, decides after an
 * interruption whether the new files stay or the old ones return. An earlier restore must
 * therefore be settled before the staging folder is cleared.
 */
#include "core/backup/backup_archive.h"

#include "common/async/background.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "common/storage/secure_file.h"
#include "core/migration/old_config_migration.h"
#include "database/database.h"
#include "database/raw_records.h"
#include "database/schema.h"
#include "database/session.h"
#include "l10n/l10n.h"
#include "platform/aes_gcm.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace app {

namespace {

// Writer and reader share these names. An archive without the settings entry is refused, while one
// without the database entry restores no records, so renaming either would break archives that
// already exist.
constexpr const char* kBackupDatabaseEntry = "database.sqlite";
constexpr const char* kBackupSettingsEntry = "config.json";

// Discarding drops pending changes without writing them, so an exception while entries are being
// added does not make libzip write a half-built archive. After a successful zip_close the handle
// is gone and must be released from this pointer first.
struct BackupZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using BackupZip = std::unique_ptr<zip_t, BackupZipCloser>;

// An open entry belongs to its archive, so it has to be closed before the archive is.
// unpackBackupEntry keeps it local while its caller still holds the archive.
struct BackupZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// libzip owns the text it returns, so it is copied here while the archive is still open.
QString backupZipError(zip_t* archive) {
    return QString::fromUtf8(zip_strerror(archive));
}

// An archive this client will not restore. The reason is for the log; the user is told the
// catalogue's "invalid backup file" in their language.
class BackupRefusal : public FormatError {
public:
    using FormatError::FormatError;
};

// restoreFrom catches this type apart from all other errors and replaces its text with the
// translated one. Use it for faults of the archive, and a FileSystemException for faults of the
// disk.
[[noreturn]] void refuseBackup(const QString& why) {
    throw BackupRefusal(why);
}

// The entry's parts when its name stays inside the restore folder; refusal otherwise. Empty and
// "." parts are dropped.
QStringList backupEntryParts(const QString& name) {
    // The name is judged as it stands in the archive, before it is split. A colon in second place
    // refuses drive names such as "C:x", and a backslash is refused because it separates folders
    // on other systems.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)) || (name.size() >= 2 && name.at(1) == QLatin1Char(':'))) {
        refuseBackup(QStringLiteral("an entry has an absolute or foreign name: ") + name);
    }
    QStringList parts;
    // The result is the normalised path: "profiles//./7.yaml" gives "profiles" and "7.yaml", while
    // "./" gives no parts at all and stands for the restore folder itself.
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            refuseBackup(QStringLiteral("an entry climbs out of its folder: ") + name);
        }
        if (part != QLatin1String(".")) {
            parts << part;
        }
    }
    return parts;
}

// Writes one entry's content to a new file, counting what it unpacks against the archive's budget
// and the entry's own bound.
void unpackBackupEntry(zip_t* archive, zip_uint64_t index, const QString& path, int64_t& budget,
                       int64_t entryLimit) {
    // The entry is addressed by its index and not by its name, so two entries of one name are each
    // opened as themselves and the second one meets the exclusive create below.
    std::unique_ptr<zip_file_t, BackupZipFileCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) {
        refuseBackup(QStringLiteral("an entry cannot be read: ") + backupZipError(archive));
    }
    // A new file only: two entries of one name are refused rather than one overwriting the other.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            refuseBackup(QStringLiteral("two entries have one name: ") + path);
        }
        throw FileSystemException(platform::FileSystemError("Cannot create file", path, errno));
    }
    // The descriptor is closed on the throwing paths too. A partly written file stays behind then,
    // and unpackBackupArchive removes it with the whole restore folder.
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
        if (n < 0) {
            refuseBackup(QStringLiteral("an entry is damaged: ") +
                         QString::fromUtf8(zip_file_strerror(entry.get())));
        }
        if (n == 0) {
            break;
        }
        // Bytes that really came out are counted, since the size an entry declares may be missing
        // or untrue. The budget is a reference and shrinks over all entries, the entry's limit is
        // a copy. With a limit of 100000, a first full read of 65536 leaves 34464 and a second one
        // goes below zero, so it is refused before that block is written.
        budget -= n;
        entryLimit -= n;
        if (budget < 0) {
            refuseBackup(QStringLiteral("the archive unpacks to more than its limit"));
        }
        if (entryLimit < 0) {
            refuseBackup(QStringLiteral("an entry is larger than its limit: ") + path);
        }
        // write may take fewer bytes than it was given, so the rest is offered again from where it
        // stopped. A call interrupted by a signal wrote nothing and is repeated.
        for (zip_int64_t done = 0; done < n;) {
            const ssize_t written = ::write(fd, buffer + done, size_t(n - done));
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw FileSystemException(
                    platform::FileSystemError("Cannot write file", path, errno));
            }
            done += written;
        }
    }
}

// The most an entry may unpack to: the settings document and the profile and script files are
// read whole, and the database's records are, so each has a bound of its own; the rest shares
// the archive's.
int64_t backupEntryLimit(const QStringList& parts, const BackupLimits& limits) {
    // Only an entry at the top of the archive counts as the settings or the database. The parts
    // are already normalised, so "./config.json" gets the settings bound, while "x/config.json"
    // gets the general one.
    if (parts.size() == 1 && parts[0] == QLatin1String(kBackupSettingsEntry)) {
        return limits.maxSettingsBytes;
    }
    if (parts.size() == 1 && parts[0] == QLatin1String(kBackupDatabaseEntry)) {
        return limits.maxDatabaseBytes;
    }
    // The first part alone decides, so files in deeper folders below these two share the same
    // bound.
    if (!parts.isEmpty() &&
        (parts[0] == QLatin1String("profiles") || parts[0] == QLatin1String("scripts"))) {
        return limits.maxFileBytes;
    }
    return limits.maxUnpackedBytes;
}

// A file waiting in the unpacked or converted folder. The flag picks the target folder and also
// how the file is copied: profiles go through the SecureFileStore, scripts are copied as plain
// bytes.
struct BackupSource {
    QString path;
    QString name; // the file name in the target folder
    bool profile = false;
};

// Every rule, link and group of a database, as the restore hands them on. A table of more
// records than the bound is refused before any is read.
QCoro::Task<void> readBackupDatabase(const QString& path, MigrationData& out,
                                     const BackupLimits& limits) {
    // The database comes from the archive, so it is opened as a foreign one and its content is
    // measured before any record is turned into an object. Records are appended to nothing: each
    // list of the output is replaced.
    Database database(path, Database::Foreign{});
    std::exception_ptr failure;
    try {
        const int64_t maxRecords = limits.maxRecordsPerTable;
        const int64_t maxText = limits.maxTextBytes;
        // The first bound a table passes, before any record is read: its count of records, or
        // a value of any column (a stored type says nothing of what a foreign file holds) longer
        // than a text of a record ever needs.
        std::function<QString(Session&)> overfull = [maxRecords, maxText](Session& s) {
            for (const TableId table : {TableId::profiles, TableId::scripts, TableId::rules,
                                        TableId::profileRuleLinks, TableId::proxyGroups}) {
                const TableDef& def = tableDef(table);
                const std::string name = def.name;
                auto st = s.prepare("SELECT count(*) FROM \"" + name + "\"");
                // A table with exactly the allowed number of records still passes. Counting comes
                // first, which keeps the costlier scan of the values below away from oversized
                // tables.
                if (st.step() && st.columnInt(0) > maxRecords) {
                    return QStringLiteral("the table %1 holds more than %2 records")
                        .arg(QString::fromStdString(name))
                        .arg(maxRecords);
                }
                std::string longer;
                // The condition covers each column the schema knows. For columns a and b and a
                // bound of 10 it reads: length of a as a blob > 10 OR length of b as a blob > 10.
                // The cast makes SQLite count bytes, where the length of a text would count
                // characters. A NULL compares as NULL and so never matches.
                for (const ColumnDef& column : def.columns) {
                    longer += std::string(longer.empty() ? "" : " OR ") + "length(CAST(\"" +
                              column.name + "\" AS BLOB)) > " + std::to_string(maxText);
                }
                auto texts =
                    s.prepare("SELECT 1 FROM \"" + name + "\" WHERE " + longer + " LIMIT 1");
                // One row is enough to refuse the table, so the query stops at its first match.
                if (texts.step()) {
                    return QStringLiteral("a value of the table %1 is longer than %2 bytes")
                        .arg(QString::fromStdString(name))
                        .arg(maxText);
                }
            }
            return QString();
        };
        // The answer is the reason for a refusal, and no text means that all five tables passed.
        // It has to arrive before the queries below, which load whole tables into memory.
        const QString passed = co_await database.connection().run<QString>(overfull);
        if (!passed.isEmpty()) {
            refuseBackup(passed);
        }
        out.profiles = co_await database.profilesDao().query().get();
        out.scripts = co_await database.scriptsDao().query().get();
        // The select has no condition, so rules that no profile links to are carried over as well.
        // The links are read on their own below.
        std::function<std::vector<Rule>(Session&)> rules = [](Session& s) {
            auto st = s.prepare("SELECT " + selectColumns(TableId::rules) +
                                " FROM \"rules\" ORDER BY \"id\"");
            return st.collect([](Statement& row) { return readRawRule(row).toRule(); });
        };
        out.rules = co_await database.connection().run<std::vector<Rule>>(rules);
        std::function<std::vector<ProfileRuleLink>(Session&)> links = [](Session& s) {
            auto st = s.prepare("SELECT " + selectColumns(TableId::profileRuleLinks) +
                                " FROM \"profile_rule_mapping\" ORDER BY \"id\"");
            return st.collect([](Statement& row) { return readRawLink(row).toLink(); });
        };
        out.links = co_await database.connection().run<std::vector<ProfileRuleLink>>(links);
        // The expression "order" IS NULL is 0 for a set value and 1 for a missing one, which puts
        // groups without an order last within their profile. Orders 2, NULL, 1 come out as 1, 2,
        // NULL, where SQLite would otherwise sort NULL first.
        std::function<std::vector<ProxyGroup>(Session&)> groups = [](Session& s) {
            auto st = s.prepare("SELECT " + selectColumns(TableId::proxyGroups) +
                                " FROM \"proxy_groups\" ORDER BY \"profile_id\", \"order\" IS "
                                "NULL, \"order\"");
            return st.collect([](Statement& row) { return readRawProxyGroup(row).toProxyGroup(); });
        };
        out.proxyGroups = co_await database.connection().run<std::vector<ProxyGroup>>(groups);
    } catch (...) {
        // A coroutine cannot await inside a catch handler, so the exception is kept until the
        // database has been closed and is thrown again after that.
        failure = std::current_exception();
    }
    // Closed on success and on failure alike, because restoreFrom later deletes the folder this
    // file lies in.
    co_await database.close();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The files a restore brings in: of the unpacked archive, those its records name; of a converted
// old archive, every file the conversion wrote.
std::vector<BackupSource> backupSourcesOf(const MigrationData& data, const QString& root,
                                          bool everyFile) {
    std::vector<BackupSource> sources;
    // Adds a file only when it really exists as a plain file. A record whose file is missing from
    // the archive is still restored, just without a file.
    const auto add = [&](const QString& folder, const QString& name, bool profile) {
        const QString path = root + QLatin1Char('/') + folder + QLatin1Char('/') + name;
        if (platform::entryKind(path) == platform::EntryKind::file) {
            sources.push_back({path, name, profile});
        }
    };
    if (everyFile) {
        for (const auto& [folder, profile] :
             {std::pair{QStringLiteral("profiles"), true}, {QStringLiteral("scripts"), false}}) {
            const QString dir = root + QLatin1Char('/') + folder;
            if (platform::entryKind(dir) != platform::EntryKind::directory) {
                continue;
            }
            platform::walkTree(dir, [&](const QString& path, platform::EntryKind kind) {
                // Only files directly in the folder are taken. A source carries just its file
                // name, so a file from a deeper folder would land in the wrong place or collide
                // with another.
                if (kind == platform::EntryKind::file && QFileInfo(path).path() == dir) {
                    sources.push_back({path, QFileInfo(path).fileName(), profile});
                }
            });
        }
        return sources;
    }
    // The names are built from the numeric ids, so id 12 looks for "profiles/12.yaml". A file in
    // the archive that no record names is left behind when the restore folder is deleted.
    for (const Profile& profile : data.profiles) {
        add(QStringLiteral("profiles"), QString::number(profile.id) + QStringLiteral(".yaml"),
            true);
    }
    for (const Script& script : data.scripts) {
        add(QStringLiteral("scripts"), QString::number(script.id) + QStringLiteral(".js"), false);
    }
    return sources;
}

} // namespace

QCoro::Task<BackupLocations> BackupLocations::current() {
    co_return co_await of(appPath());
}

// All paths are resolved at the start, which lets the blocking steps in the background work with
// plain strings and keeps one backup or restore on the same set of folders throughout.
QCoro::Task<BackupLocations> BackupLocations::of(const AppPath& paths) {
    BackupLocations locations;
    locations.home = co_await paths.homeDirPath();
    locations.databasePath = co_await paths.databasePath();
    locations.profilesDir = co_await paths.profilesPath();
    locations.scriptsDir = co_await paths.scriptsDirPath();
    locations.backupFile = co_await paths.backupFilePath();
    locations.restoreDir = co_await paths.restoreDirPath();
    co_return locations;
}

// Works on its own copy, so the caller's settings keep their password. The key stays in the
// archive with an empty value, and settings without such a key are written as they are.
QByteArray backupSettingsText(Json configMap) {
    if (configMap.is_object()) {
        const auto dav = configMap.find("davProps");
        if (dav != configMap.end() && dav->is_object() && dav->contains("password")) {
            (*dav)["password"] = "";
        }
    }
    return QByteArray::fromStdString(dumpJson(configMap));
}

namespace {
void writeBackupZip(const QString& archivePath, const std::vector<BackupEntry>& entries) {
    // The archive holds plaintext profiles: made 0600 before libzip writes it, which keeps the
    // mode of a file that exists.
    withFileErrors([&] { platform::writeFile(archivePath, {}, false); });
    int error = 0;
    // Opened over the empty file made above. Opening writes no entries yet: additions are only
    // recorded, and the archive is produced by zip_close.
    BackupZip archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_error_t detail;
        zip_error_init_with_code(&detail, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&detail));
        zip_error_fini(&detail);
        throw FileSystemException(platform::FileSystemError(
            QStringLiteral("Cannot create the archive (%1)").arg(text), archivePath, EIO));
    }
    for (const BackupEntry& entry : entries) {
        // The last argument leaves the buffer with the caller and no copy is made. libzip reads
        // the bytes during zip_close, so the entries must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive.get(), entry.bytes.constData(),
                                                 zip_uint64_t(entry.bytes.size()), 0);
        if (!source) {
            throw StateError(backupZipError(archive.get()));
        }
        const zip_int64_t index =
            zip_file_add(archive.get(), entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // The archive takes over the source only when the add succeeds. After a failure it still
        // belongs to this code and would leak if it were not freed here.
        if (index < 0) {
            zip_source_free(source);
            throw StateError(backupZipError(archive.get()));
        }
        const auto at = zip_uint64_t(index);
        if (entry.modified.isValid()) {
            zip_file_set_mtime(archive.get(), at, time_t(entry.modified.toSecsSinceEpoch()), 0);
        }
        // Unix keeps the file type and mode in the upper 16 bits of the attributes. A regular file
        // of mode 0600 is 0x8180, which becomes 0x81800000. unpackBackupArchive reads the type
        // back from the same bits to tell files from folders and links.
        zip_file_set_external_attributes(archive.get(), at, 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(S_IFREG | (entry.mode & 0777)) << 16);
    }
    // This is where compression and writing happen, so a full disk shows up here and not in the
    // loop. After a failure the handle is still valid: its error text can be read and the closer
    // discards it.
    if (zip_close(archive.get()) != 0) {
        const QString text = backupZipError(archive.get());
        throw FileSystemException(platform::FileSystemError(
            QStringLiteral("Cannot write the archive (%1)").arg(text), archivePath, EIO));
    }
    // A successful zip_close has already freed the handle. Without the release the closer would
    // free it a second time.
    archive.release();
    ::chmod(QFile::encodeName(archivePath).constData(), 0600);
}
} // namespace

// Removes whatever was written when any step fails, so a cut-off archive with plaintext profiles
// is not left at the path. The original exception goes on to the caller unchanged.
void writeBackupArchive(const QString& archivePath, const std::vector<BackupEntry>& entries) {
    try {
        writeBackupZip(archivePath, entries);
    } catch (...) {
        ::unlink(QFile::encodeName(archivePath).constData());
        throw;
    }
}

void unpackBackupArchive(const QString& archivePath, const QString& restoreDir,
                         const BackupLimits& limits) {
    // A file whose length cannot be told counts as zero here, and zip_open below then reports what
    // is wrong with it.
    if (platform::fileLength(archivePath).value_or(0) > limits.maxArchiveBytes) {
        refuseBackup(QStringLiteral("the archive is larger than its limit"));
    }
    int error = 0;
    BackupZip archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        // These codes mean that the file could not be opened or read, which says nothing about its
        // content. They stay file system errors, while the other codes become a refusal and reach
        // the user as an invalid backup.
        if (error == ZIP_ER_NOENT || error == ZIP_ER_OPEN || error == ZIP_ER_READ) {
            throw FileSystemException(
                platform::FileSystemError("Cannot open the backup file", archivePath, ENOENT));
        }
        refuseBackup(QStringLiteral("not a ZIP archive"));
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || count > limits.maxEntries) {
        refuseBackup(QStringLiteral("the archive has more than %1 entries").arg(limits.maxEntries));
    }

    // Every entry is checked before anything is written.
    struct Planned {
        // Indices come from one opened archive and are used on the same handle later, so the entry
        // that was checked is the entry that gets unpacked.
        zip_uint64_t index;
        QStringList parts;
        bool directory;
        int64_t limit;
    };
    std::vector<Planned> plan;
    int64_t declared = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            refuseBackup(QStringLiteral("an entry cannot be read"));
        }
        const QString name = QString::fromUtf8(stat.name);
        const QStringList parts = backupEntryParts(name);
        // A folder is recognised by a trailing slash or, below, by its Unix file type, since an
        // archive may carry only one of the two.
        bool directory = name.endsWith(QLatin1Char('/'));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive.get(), i, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            // A symbolic link of mode 0777 has 0xA1FF in the upper bits, and masking leaves
            // 0xA000, which is neither a folder nor a regular file and is refused. A type of zero
            // means that none was recorded and is accepted.
            const mode_t type = mode_t(attributes >> 16) & S_IFMT;
            if (type == S_IFDIR) {
                directory = true;
            } else if (type != 0 && type != S_IFREG) {
                refuseBackup(QStringLiteral("an entry is a link or a special file: ") + name);
            }
        }
        // A name such as "." leaves no parts. As a folder it is harmless, being the restore folder
        // itself, but as a file it would have no path to be written to.
        if (parts.isEmpty() && !directory) {
            refuseBackup(QStringLiteral("an entry has no name"));
        }
        const int64_t limit = backupEntryLimit(parts, limits);
        if (stat.valid & ZIP_STAT_SIZE) {
            // The declared size is an unsigned 64-bit number, so a huge one would turn negative
            // when converted and pass the checks. Capping it at half the signed range prevents
            // that and leaves room for the sum. This is only an early refusal: unpackBackupEntry
            // counts the real bytes again.
            const auto size =
                int64_t(std::min<zip_uint64_t>(stat.size, zip_uint64_t(INT64_MAX / 2)));
            if (size > limit) {
                refuseBackup(QStringLiteral("an entry is larger than its limit: ") + name);
            }
            declared += size;
            if (declared > limits.maxUnpackedBytes) {
                refuseBackup(QStringLiteral("the archive unpacks to more than its limit"));
            }
        }
        plan.push_back({i, parts, directory, limit});
    }

    // The folder has to start out empty. Files are created exclusively, so a leftover from an
    // earlier run would be taken for a second entry of the same name.
    FileSystemEntityExt::safeDeleteBlocking(restoreDir, true);
    withFileErrors([&] { platform::ensurePrivateDirectory(restoreDir); });
    int64_t budget = limits.maxUnpackedBytes;
    try {
        for (const Planned& entry : plan) {
            const QString path = restoreDir + QLatin1Char('/') + entry.parts.join(QLatin1Char('/'));
            if (entry.directory) {
                withFileErrors([&] { platform::createDirectories(path); });
                continue;
            }
            // An archive need not list its folders, so the parents of a file are created from its
            // own path.
            withFileErrors([&] { platform::createDirectories(QFileInfo(path).path()); });
            unpackBackupEntry(archive.get(), entry.index, path, budget, entry.limit);
        }
    } catch (...) {
        // Part of the archive may already be on disk in plaintext, so the whole folder goes before
        // the error is passed on.
        FileSystemEntityExt::safeDeleteBlocking(restoreDir, true);
        throw;
    }
}

// The store is taken by reference and must outlive the task, while the other arguments are copies
// the coroutine owns. Everything is held in memory until the archive is written, so the memory
// needed grows with the size of the data.
QCoro::Task<void> backupTo(QString archivePath, BackupLocations locations, SecureFileStore& files,
                           Json configMap, QStringList fileNames) {
    struct Found {
        QString path;
        QString name;
        bool profile;
        QDateTime modified;
        uint32_t mode;
    };
    // The database first, so that later writes of the client do not reach the archive; then the
    // files the list names, never through a link.
    auto collect = [locations, fileNames] {
        if (platform::entryKind(locations.databasePath) != platform::EntryKind::file) {
            throw FileSystemException(platform::FileSystemError("Cannot back up a missing database",
                                                                locations.databasePath, ENOENT));
        }
        std::pair<QByteArray, std::vector<Found>> out;
        // The file is copied byte for byte in one read, without going through the database layer.
        out.first = withFileErrors([&] { return platform::readFile(locations.databasePath); });
        const std::set<QString> wanted(fileNames.begin(), fileNames.end());
        for (const auto& [dir, profile] :
             {std::pair{locations.profilesDir, true}, {locations.scriptsDir, false}}) {
            // A folder that does not exist yet adds no entries, so a client without scripts can
            // still be backed up.
            if (platform::entryKind(dir) != platform::EntryKind::directory) {
                continue;
            }
            // The entry name starts with the folder's own last name. For the folder
            // "/data/profiles" and the file "/data/profiles/12.yaml" the prefix is "profiles/" and
            // the rest begins at position 15, giving "profiles/12.yaml". backupSourcesOf looks for
            // "profiles" and "scripts" literally, so the real folders must keep those names.
            const QString prefix = QFileInfo(dir).fileName() + QLatin1Char('/');
            withFileErrors([&] {
                platform::walkTree(dir, [&](const QString& path, platform::EntryKind kind) {
                    const QFileInfo info(path);
                    // Only the file name is compared with the wanted list, so a file in a deeper
                    // folder matches too and keeps its full path below the folder.
                    if (kind != platform::EntryKind::file || !wanted.contains(info.fileName())) {
                        return;
                    }
                    struct stat status {};
                    const bool known = ::lstat(QFile::encodeName(path).constData(), &status) == 0;
                    out.second.push_back({path, prefix + path.mid(dir.size() + 1), profile,
                                          info.lastModified(),
                                          known ? uint32_t(status.st_mode & 0777) : 0600u});
                });
            });
        }
        return out;
    };
    auto [database, found] = co_await runInBackground(std::move(collect));

    std::vector<BackupEntry> entries;
    entries.push_back({QString::fromLatin1(kBackupDatabaseEntry), std::move(database),
                       QFileInfo(locations.databasePath).lastModified(), 0600});
    entries.push_back({QString::fromLatin1(kBackupSettingsEntry),
                       backupSettingsText(std::move(configMap)), QDateTime::currentDateTime(),
                       0600});
    for (const Found& file : found) {
        QByteArray bytes;
        if (file.profile) {
            // Plaintext, so that another installation with another key can read it.
            bytes = co_await files.readPath(file.path);
        } else {
            auto read = [path = file.path] {
                return withFileErrors([&] { return platform::readFile(path); });
            };
            bytes = co_await runInBackground(std::move(read));
        }
        entries.push_back({file.name, std::move(bytes), file.modified, file.mode});
    }
    // The entries are captured by reference to spare a copy. This works because the coroutine
    // waits for the write, so its frame and the vector stay alive until the write is over.
    auto write = [archivePath, &entries] { writeBackupArchive(archivePath, entries); };
    co_await runInBackground(std::move(write));
    // The buffers hold the profiles as plaintext. They can be wiped only now, because libzip reads
    // them right up to the end of the write.
    for (BackupEntry& entry : entries) {
        platform::wipeBytes(entry.bytes);
    }
}

// The archive is written to a temporary path and nothing here deletes it again: its path goes to
// the caller.
QCoro::Task<QString> backupTask(Json configMap, QStringList fileNames) {
    const BackupLocations locations = co_await BackupLocations::current();
    const QString archivePath = co_await appPath().tempFilePath();
    co_await backupTo(archivePath, locations, secureFileStore(), std::move(configMap),
                      std::move(fileNames));
    co_return archivePath;
}

namespace {

// Empty unless a test sets it, and commitRestore then skips the call. A hook that throws takes the
// same path as a failed rename, which lets a test stop a commit after a chosen step.
std::function<void(int)>& restoreCommitHook() {
    static std::function<void(int)> hook;
    return hook;
}

// A sibling of the restore folder and not a part of it, since unpacking deletes that folder. The
// commit renames files from here into the data folders, which a plain rename can do only within
// one file system.
QString restoreStagingDir(const BackupLocations& at) {
    return at.restoreDir + QStringLiteral("-staging");
}

// Kept outside the staging and restore folders, so clearing either of them cannot remove the only
// sign that a restore was cut short.
QString restoreJournalPath(const BackupLocations& at) {
    return at.home + QStringLiteral("/restore-journal.json");
}

// One file of a commit: the staged file goes to the target; a file that stood there is kept as
// `previous` (in the staging folder) until the commit is complete. No previous: a new file.
struct RestoreMove {
    QString staged;
    QString target;
    QString previous;
};

// What a journal holds: the moves of the files and the mark that the records' transaction keeps.
struct RestoreJournal {
    QString mark;
    std::vector<RestoreMove> moves;
};

// The slash after the folder matters: for "/d/profiles" the path "/d/profiles/1.yaml" passes,
// while "/d/profiles2/1.yaml" and the folder itself do not. "/d/profiles/../x" fails because
// cleaning changes it.
bool isBelow(const QString& path, const QString& dir) {
    // A clean path only: no ".", ".." or empty part anywhere, the last one included.
    return QDir::cleanPath(path) == path && path.startsWith(dir + QLatin1Char('/'));
}

// Every move is listed before the first one is made. A new file is written with an empty
// "previous", and rollBackRestore relies on that to tell it from a replaced one.
void writeRestoreJournal(const QString& path, const QString& mark,
                         const std::vector<RestoreMove>& moves) {
    Json list = Json::array();
    for (const RestoreMove& move : moves) {
        list.push_back(Json{{"staged", toStd(move.staged)},
                            {"target", toStd(move.target)},
                            {"previous", toStd(move.previous)}});
    }
    platform::replaceFile(
        path, QByteArray::fromStdString(dumpJson(Json{{"mark", toStd(mark)}, {"moves", list}})));
}

// A journal; refused when it names files outside the restore's own folders. A journal of an
// earlier version has no mark.
RestoreJournal readRestoreJournal(const BackupLocations& at) {
    const Json journal = parseJson(platform::readFile(restoreJournalPath(at)));
    RestoreJournal out;
    // Without a usable mark the journal is still read, and its moves can still be undone.
    if (const auto mark = journal.find("mark"); mark != journal.end() && mark->is_string()) {
        out.mark = toQ(mark->get<std::string>());
    }
    std::vector<RestoreMove>& moves = out.moves;
    const QString staging = restoreStagingDir(at);
    for (const Json& item : journal.at("moves")) {
        RestoreMove move{toQ(item.at("staged").get<std::string>()),
                         toQ(item.at("target").get<std::string>()),
                         toQ(item.at("previous").get<std::string>())};
        // The journal leads to renames and deletions, so each path is checked against the folder
        // it belongs to. One bad path rejects the whole journal, and no move of it is carried out.
        if (!isBelow(move.staged, staging) ||
            (!isBelow(move.target, at.profilesDir) && !isBelow(move.target, at.scriptsDir)) ||
            (!move.previous.isEmpty() && !isBelow(move.previous, staging))) {
            throw FormatError("The restore journal names a file outside the restore");
        }
        moves.push_back(std::move(move));
    }
    return out;
}

// Undoes the moves in reverse, from whatever point the commit reached.
void rollBackRestore(const std::vector<RestoreMove>& moves) {
    // How far each move came is read from the disk and not from the journal, so this works after a
    // cut at any point and can be repeated after an undo that was itself cut short.
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        // For a replaced file, a kept copy means that the old file had been moved away, so it is
        // renamed back over whatever stands at the target. No kept copy means that the old file
        // never left or is already back, and nothing is done.
        if (!it->previous.isEmpty()) {
            if (platform::entryKind(it->previous) == platform::EntryKind::file) {
                platform::renameFile(it->previous, it->target);
            }
        } else if (platform::entryKind(it->staged) != platform::EntryKind::file &&
                   platform::entryKind(it->target) == platform::EntryKind::file) {
            // A new file is removed only when its staged copy is gone, which shows that the move
            // took place. While the staged copy still exists, the file at the target did not come
            // from this restore.
            platform::removeFile(it->target);
        }
    }
    // The renames have to be on disk before a caller removes the journal, otherwise a power cut
    // could lose the undo together with the record of it.
    for (const RestoreMove& move : moves) {
        platform::syncDirectory(QFileInfo(move.target).path());
    }
}

// Puts every staged file in place, the journal first so that a cut never leaves a mix of old and
// new files for good; a failure on the way is undone at once. The journal stays until the
// records are written too (finishRestore), or the restore is settled (settleRestore).
void commitRestore(const BackupLocations& at, const QString& mark,
                   const std::vector<std::pair<QString, QString>>& stagedToTarget) {
    const QString staging = restoreStagingDir(at);
    const QString journal = restoreJournalPath(at);
    std::vector<RestoreMove> moves;
    for (const auto& [staged, target] : stagedToTarget) {
        QString previous;
        if (platform::entryKind(target) == platform::EntryKind::file) {
            // The name of the target's folder is kept in the path: "/data/profiles/12.yaml" is set
            // aside as "previous/profiles/12.yaml" in the staging folder. A profile and a script
            // of the same file name thus cannot overwrite each other.
            const QString folder = QFileInfo(QFileInfo(target).path()).fileName();
            previous = staging + QStringLiteral("/previous/") + folder + QLatin1Char('/') +
                       QFileInfo(target).fileName();
        }
        moves.push_back({staged, target, previous});
    }
    writeRestoreJournal(journal, mark, moves);
    try {
        int renames = 0;
        // Counts single renames and not files. One replaced file and one new file call the hook
        // with 1, 2 and 3.
        const auto renamed = [&renames] {
            if (const auto& hook = restoreCommitHook()) {
                hook(++renames);
            }
        };
        for (const RestoreMove& move : moves) {
            platform::createDirectories(QFileInfo(move.target).path());
            // The old file is moved aside before the new one arrives, so at any moment it exists
            // in one of two known places. Renaming the new file straight over it would leave
            // nothing to go back to.
            if (!move.previous.isEmpty()) {
                platform::createDirectories(QFileInfo(move.previous).path());
                platform::renameFile(move.target, move.previous);
                renamed();
            }
            platform::renameFile(move.staged, move.target);
            renamed();
        }
        // The new names are made durable before the function returns, because the caller writes
        // the records next and a stored mark says that the files are in place.
        for (const RestoreMove& move : moves) {
            platform::syncDirectory(QFileInfo(move.target).path());
        }
    } catch (...) {
        // The journal stays when even the undo fails: the next start tries again.
        rollBackRestore(moves);
        // Reached only when the undo has succeeded. If rollBackRestore throws, the journal remains
        // for the next attempt.
        platform::removeFile(journal);
        throw;
    }
}

// Ends a restore whose files and records are both in place: the journal goes (the files it
// replaced go with the staging folder).
void finishRestore(const BackupLocations& at) {
    // Call this only when the files need no undo any more, since it gives up the way back. Syncing
    // the home folder keeps the journal from reappearing after a power cut.
    platform::removeFile(restoreJournalPath(at));
    platform::syncDirectory(at.home);
}

// Settles a restore whose journal still stands: its files stay when the database holds its mark
// (the records were written), else they are undone. Then the journal goes.
void settleRestore(const BackupLocations& at) {
    try {
        const RestoreJournal journal = readRestoreJournal(at);
        bool written = false;
        try {
            // The mark is written in the same transaction as the records, so finding it proves
            // that all of them were stored. When the database cannot be asked, the answer stays
            // "not written" and the old files return.
            written = databaseHasRestoreMark(at.databasePath, journal.mark);
        } catch (const std::exception& error) {
            logWarning(QStringLiteral("The database cannot tell how far a restore came: ") +
                       errorText(error));
        }
        if (written) {
            logWarning(QStringLiteral("An interrupted restore had written its records: its files "
                                      "stay"));
        } else {
            rollBackRestore(journal.moves);
            logWarning(QStringLiteral("An interrupted restore was undone"));
        }
    } catch (const FormatError& error) {
        // Without readable moves there is nothing to undo, so the files stay as they are and the
        // journal is dropped below. A failure that is not a FormatError leaves the function
        // earlier, and the journal survives for another try.
        logWarning(QStringLiteral("The journal of an interrupted restore is unreadable: ") +
                   errorText(error));
    }
    finishRestore(at);
}

// Leftovers of an earlier restore; a journal means it was cut short and is settled.
void cleanUpEarlierRestore(const BackupLocations& at) {
    // Settling comes before the deletions, because the staging folder holds the only copies of the
    // replaced files. If it throws, neither folder is touched.
    if (platform::entryKind(restoreJournalPath(at)) != platform::EntryKind::missing) {
        settleRestore(at);
    }
    FileSystemEntityExt::safeDeleteBlocking(restoreStagingDir(at), true);
    FileSystemEntityExt::safeDeleteBlocking(at.restoreDir, true);
}

} // namespace

// The hook is shared without a lock and is called from the background task that commits, so set it
// only while no restore runs.
void setRestoreCommitHookForTesting(std::function<void(int)> hook) {
    restoreCommitHook() = std::move(hook);
}

// Blocking, so the coroutines here call it through runInBackground. With no journal and no
// leftover folders it changes nothing and may be called again at any time.
void recoverInterruptedRestore(const BackupLocations& locations) {
    withFileErrors([&] { cleanUpEarlierRestore(locations); });
}

QCoro::Task<void> recoverInterruptedRestoreTask() {
    const BackupLocations locations = co_await BackupLocations::current();
    auto recover = [locations] { recoverInterruptedRestore(locations); };
    co_await runInBackground(std::move(recover));
}

// Current files change only from the commit on, so a refused archive or a failed read before that
// leaves them as they were. The records are written by the callback, between the commit and the
// removal of the journal. The store must outlive the task.
QCoro::Task<MigrationData> restoreFrom(BackupLocations locations, SecureFileStore& files,
                                       BackupLimits limits, RestoreRecordWriter writeRecords) {
    const QString staging = restoreStagingDir(locations);
    std::exception_ptr failure;
    MigrationData result;
    try {
        // Recovery has to come first: an unfinished restore may still need its staging folder,
        // which this restore is about to fill anew.
        auto unpack = [locations, limits] {
            recoverInterruptedRestore(locations);
            unpackBackupArchive(locations.backupFile, locations.restoreDir, limits);
            const QString settings =
                locations.restoreDir + QLatin1Char('/') + QLatin1String(kBackupSettingsEntry);
            // The settings are the one entry an archive must have, since they also tell which
            // format it is in. A missing database is accepted further down.
            if (platform::entryKind(settings) != platform::EntryKind::file) {
                refuseBackup(QStringLiteral("the archive holds no settings"));
            }
            // Unpacked within its bound: read whole.
            Json map = withFileErrors([&] { return parseJson(platform::readFile(settings)); });
            if (!map.is_object() && !map.is_null()) {
                refuseBackup(QStringLiteral("the settings are not a map"));
            }
            return map;
        };
        Json map = co_await runInBackground(std::move(unpack));
        // Settings without a version count as version 0, the old format. Settings that are null
        // are not a map and therefore take the path of the current format, with no settings to
        // restore.
        const Json version = map.is_object() ? map.value("version", Json(0)) : Json(0);
        const bool oldFormat = map.is_object() && version.is_number() && version == 0;

        std::vector<BackupSource> sources;
        if (oldFormat) {
            // Converted into the staging folder first: nothing current changes yet.
            auto convert = [map, locations, staging, limits] {
                // The converted profiles are plaintext, so the folder is made private before the
                // conversion writes into it.
                platform::ensurePrivateDirectory(staging);
                const QString plain = staging + QStringLiteral("/plain");
                MigrationData data;
                try {
                    data = oldToNow(map, locations.restoreDir, plain, limits.maxWrittenBytes);
                } catch (const FormatError& error) {
                    // Unreadable old settings are the archive's fault, refused as any other.
                    refuseBackup(errorText(error));
                }
                // Everything in the "plain" folder was written by the conversion, so all its files
                // are taken without matching them to records.
                return std::pair{data, backupSourcesOf(data, plain, true)};
            };
            auto converted = co_await runInBackground(std::move(convert));
            result = std::move(converted.first);
            sources = std::move(converted.second);
        } else {
            result.configMap = JsonContent(map);
            const QString database =
                locations.restoreDir + QLatin1Char('/') + QLatin1String(kBackupDatabaseEntry);
            // An archive without a database restores its settings only: the lists of records stay
            // empty and no file is staged, even if the archive contains some.
            if (platform::entryKind(database) == platform::EntryKind::file) {
                co_await readBackupDatabase(database, result, limits);
                sources = backupSourcesOf(result, locations.restoreDir, false);
            }
        }

        // Every file staged in its final form beside the data before any current file changes.
        const int64_t maxFileBytes = limits.maxFileBytes;
        // Sums the sizes before the first file is staged, because staging writes all of them a
        // second time. A file whose length cannot be read adds nothing.
        auto measure = [sources] {
            int64_t bytes = 0;
            for (const BackupSource& source : sources) {
                bytes += platform::fileLength(source.path).value_or(0);
            }
            return bytes;
        };
        if (co_await runInBackground(std::move(measure)) > limits.maxWrittenBytes) {
            refuseBackup(QStringLiteral("the files to restore are larger than the limit"));
        }
        std::vector<std::pair<QString, QString>> moves;
        for (const BackupSource& source : sources) {
            const QString folder =
                source.profile ? QStringLiteral("profiles") : QStringLiteral("scripts");
            const QString staged =
                staging + QStringLiteral("/final/") + folder + QLatin1Char('/') + source.name;
            const QString target = (source.profile ? locations.profilesDir : locations.scriptsDir) +
                                   QLatin1Char('/') + source.name;
            // A profile is read and written through the store, so the staged file already has the
            // form the client keeps and the commit needs only a rename. The plaintext buffer is
            // wiped as soon as the staged file is written.
            if (source.profile) {
                QByteArray bytes = co_await files.readPath(source.path);
                co_await files.writePath(staged, bytes);
                platform::wipeBytes(bytes);
            } else {
                // A converted script was written from the bounded settings; an unpacked one was
                // bounded as it came. Checked again before it is read whole.
                auto copy = [source, staged, maxFileBytes] {
                    withFileErrors([&] {
                        if (platform::fileLength(source.path).value_or(0) > maxFileBytes) {
                            refuseBackup(QStringLiteral("a script is larger than its limit"));
                        }
                        FileExt::atomicWriteBlocking(staged, platform::readFile(source.path));
                    });
                };
                co_await runInBackground(std::move(copy));
            }
            moves.emplace_back(staged, target);
        }
        // A new mark for each restore, so one left in the database by an earlier restore cannot
        // make this one look finished.
        const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
        auto commit = [locations, mark, moves] {
            withFileErrors([&] { commitRestore(locations, mark, moves); });
        };
        co_await runInBackground(std::move(commit));
        std::exception_ptr unwritten;
        // Without a writer the files alone are committed, and the caller still gets the records in
        // the result.
        if (writeRecords) {
            try {
                auto writing = writeRecords(result, mark);
                co_await std::move(writing);
            } catch (...) {
                // Kept for later, as settling has to be awaited and a catch handler cannot do
                // that.
                unwritten = std::current_exception();
            }
        }
        if (unwritten) {
            // The files go back unless the records did reach the database after all; a journal
            // that cannot be settled now is settled by the next start.
            auto settle = [locations] { withFileErrors([&] { settleRestore(locations); }); };
            // A failure to settle is only logged, so that the caller learns why the records could
            // not be written and not what went wrong afterwards.
            try {
                co_await runInBackground(std::move(settle));
            } catch (const std::exception& error) {
                logWarning(QStringLiteral("A failed restore is settled at the next start: ") +
                           errorText(error));
            }
            std::rethrow_exception(unwritten);
        }
        auto finish = [locations] { withFileErrors([&] { finishRestore(locations); }); };
        co_await runInBackground(std::move(finish));
    } catch (const BackupRefusal& refusal) {
        // The precise reason goes to the log, and the exception becomes a plain FormatError with
        // the translated text. This handler must stay ahead of the general one, which would pass
        // the untranslated reason on to the user.
        logWarning(QStringLiteral("The backup is refused: ") + refusal.message());
        failure =
            std::make_exception_ptr(FormatError(currentAppLocalizations().invalidBackupFile()));
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing of the archive stays behind, least of all its plaintext profiles, unless a journal
    // still needs the files it kept; the downloaded archive itself goes too (another restore
    // downloads it again).
    auto clean = [locations, staging] {
        if (platform::entryKind(restoreJournalPath(locations)) == platform::EntryKind::missing) {
            FileSystemEntityExt::safeDeleteBlocking(staging, true);
        }
        FileSystemEntityExt::safeDeleteBlocking(locations.restoreDir, true);
        FileSystemEntityExt::safeDeleteBlocking(locations.backupFile);
    };
    // Runs after success, refusal and failure alike, which is why the handlers above store the
    // exception instead of letting it leave the function.
    co_await runInBackground(std::move(clean));
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return result;
}

// Runs with the default limits and record writer that restoreFrom declares, on the client's own
// folders and store.
QCoro::Task<MigrationData> restoreTask() {
    const BackupLocations locations = co_await BackupLocations::current();
    co_return co_await restoreFrom(locations, secureFileStore());
}

} // namespace app
