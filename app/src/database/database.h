#pragma once

// The single entry point to "database.sqlite": the connection, the data-access objects, the
// shared table operations and the two whole-database replacements.

#include "database/batch.h"
#include "database/connection.h"
#include "database/icon_records_dao.h"
#include "database/profiles_dao.h"
#include "database/proxy_groups_dao.h"
#include "database/query.h"
#include "database/rules_dao.h"
#include "database/scripts_dao.h"

#include <QDateTime>

namespace app {

class Database {
public:
    static constexpr int schemaVersion = kSchemaVersion;

    // The file is opened by the first statement; the path is asked for then.
    explicit Database(Connection::PathResolver path);
    // A database on a known file (a test's file).
    explicit Database(const QString& path);
    // A database file that came from outside (the one inside an unpacked backup): opened with
    // its schema distrusted (Session::distrustSchema).
    struct Foreign {};
    Database(const QString& path, Foreign);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Connection& connection() { return *m_connection; }
    ProfilesDao& profilesDao() { return m_profilesDao; }
    ScriptsDao& scriptsDao() { return m_scriptsDao; }
    RulesDao& rulesDao() { return m_rulesDao; }
    ProxyGroupsDao& proxyGroupsDao() { return m_proxyGroupsDao; }
    IconRecordsDao& iconRecordsDao() { return m_iconRecordsDao; }

    // Inserts the row or updates the columns it names; the row id written.
    QCoro::Task<int64_t> put(Companion row);
    // Deletes the matching rows; the number deleted.
    QCoro::Task<int64_t> remove(TableId table, Filter filter);
    // The number of rows the filter matches.
    Query<int64_t> count(TableId table, Filter filter = Filter::all());
    QCoro::Task<void> runBatch(Batch batch) { return m_connection->runBatch(std::move(batch)); }

    // Replaces the stored data by a backup or converted legacy data, in one transaction. Scripts,
    // rules, links and groups become the given ones; profiles too with isOverride, otherwise the
    // given ones are added to or update the stored ones, and a stored profile that is kept this
    // way keeps its rule links (and their rules), its custom groups and the script it names.
    // Nothing happens when profiles, scripts, rules and links are all empty. A non-empty
    // restoreMark is kept in the same transaction (replacing the one before), so that a restore
    // whose files were put in place can tell afterwards whether its records were written.
    QCoro::Task<void> restore(const std::vector<Profile>& profiles,
                              const std::vector<Script>& scripts, const std::vector<Rule>& rules,
                              const std::vector<ProfileRuleLink>& links,
                              const std::vector<ProxyGroup>& proxyGroups, bool isOverride = false,
                              QString restoreMark = {});
    // Replaces the profile's custom groups and custom rules, in one transaction.
    QCoro::Task<void> setProfileCustomData(int64_t profileId,
                                           const std::vector<ProxyGroup>& proxyGroups,
                                           const std::vector<Rule>& rules);

    // Closes the file once the statements sent before have run (before the data is wiped).
    QCoro::Task<void> close() { return m_connection->close(); }

    // Whether the file reads whole: false when the engine finds it damaged (cut short, zeroed,
    // not a database, pages that do not add up). A file that cannot be read at all for another
    // reason (permission, the disk) fails with the engine's error.
    QCoro::Task<bool> readsWhole();
    // Moves the damaged file (with its rollback journal) aside, renamed beside itself with the
    // local time (FileExt::setAsideDamagedBlocking); the next statement starts a new file. The
    // path it was moved to. Fails with FileSystemException when it cannot be moved.
    QCoro::Task<QString> setAsideDamaged(QDateTime now);

private:
    std::unique_ptr<Connection> m_connection;
    ProfilesDao m_profilesDao;
    ScriptsDao m_scriptsDao;
    RulesDao m_rulesDao;
    ProxyGroupsDao m_proxyGroupsDao;
    IconRecordsDao m_iconRecordsDao;
};

// The process-wide database on "database.sqlite" in the data directory, built on first use; the
// file opens with the first statement.
Database& database();

// Whether the database file holds the restore mark that Database::restore kept; false when the
// file or the mark is missing. Opens the file on its own, on the calling thread.
bool databaseHasRestoreMark(const QString& databasePath, const QString& restoreMark);

} // namespace app
