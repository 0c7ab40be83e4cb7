/*
 * Joins the connection and the record DAOs into operations on the whole database: single-row
 * writes, restore, replacing a profile's data, and detecting and moving away a damaged file.
 * Restore and profile replacement collect their steps in a Batch that runs as one transaction, so
 * a failing step undoes them all. Each constructor passes prepareSchema in its open step, so jobs
 * see a prepared schema. databaseHasRestoreMark() goes around the connection and reads the file
 * through a session of its own.
 */
#include "database/database.h"

#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "platform/file_system.h"

#include <QFileInfo>
#include <sqlite3.h>

#include "database/model_companions.h"
#include "database/schema_migration.h"
#include "database/table_ops.h"

namespace app {

namespace {
// The profiles a restore keeps besides the restored ones (none after an override restore, whose
// profile step deletes them first).
std::string keptProfiles() {
    // With profiles 1, 2 and 3 stored and "[2,3]" bound, this yields 1. Each filter that embeds
    // the text must supply the value for its one placeholder.
    return "SELECT \"id\" FROM \"profiles\" WHERE \"id\" NOT IN (SELECT value FROM json_each(?))";
}

// The mark of the last restore: a table of its own, outside the records' schema.
constexpr const char* kRestoreMarkTable = "restore_mark";

void keepRestoreMark(Session& session, const std::string& mark) {
    session.exec(std::string("CREATE TABLE IF NOT EXISTS \"") + kRestoreMarkTable +
                 "\" (\"mark\" TEXT NOT NULL)");
    // Emptied before the insert, so the table holds just the latest mark.
    session.exec(std::string("DELETE FROM \"") + kRestoreMarkTable + "\"");
    session.prepare(std::string("INSERT INTO \"") + kRestoreMarkTable + "\" VALUES (?)")
        .bindText(1, QByteArray::fromStdString(mark))
        .run();
}
} // namespace

Database::Database(Connection::PathResolver path)
    : m_connection(std::make_unique<Connection>(std::move(path), prepareSchema))
    , m_profilesDao(*m_connection)
    , m_scriptsDao(*m_connection)
    , m_rulesDao(*m_connection)
    , m_proxyGroupsDao(*m_connection)
    , m_iconRecordsDao(*m_connection) {}

Database::Database(const QString& path)
    : m_connection(std::make_unique<Connection>(path, prepareSchema))
    , m_profilesDao(*m_connection)
    , m_scriptsDao(*m_connection)
    , m_rulesDao(*m_connection)
    , m_proxyGroupsDao(*m_connection)
    , m_iconRecordsDao(*m_connection) {}

Database::Database(const QString& path, Foreign)
    : m_connection(std::make_unique<Connection>(path,
                                                [](Session& session) {
                                                    // Comes first so that it is in force while
                                                    // prepareSchema() works on the file.
                                                    session.distrustSchema();
                                                    prepareSchema(session);
                                                }))
    , m_profilesDao(*m_connection)
    , m_scriptsDao(*m_connection)
    , m_rulesDao(*m_connection)
    , m_proxyGroupsDao(*m_connection)
    , m_iconRecordsDao(*m_connection) {}

Database::~Database() = default;

QCoro::Task<int64_t> Database::put(Companion row) {
    const TableId table = row.table().id;
    return m_connection->write<int64_t>(
        table, [row = std::move(row)](Session& s) { return table_ops::put(s, row); });
}

QCoro::Task<int64_t> Database::remove(TableId table, Filter filter) {
    return m_connection->write<int64_t>(table, [table, filter = std::move(filter)](Session& s) {
        return table_ops::remove(s, table, filter);
    });
}

Query<int64_t> Database::count(TableId table, Filter filter) {
    return {*m_connection, table, [table, filter = std::move(filter)](Session& s) {
                return table_ops::count(s, table, filter);
            }};
}

QCoro::Task<void> Database::restore(const std::vector<Profile>& profiles,
                                    const std::vector<Script>& scripts,
                                    const std::vector<Rule>& rules,
                                    const std::vector<ProfileRuleLink>& links,
                                    const std::vector<ProxyGroup>& proxyGroups, bool isOverride,
                                    QString restoreMark) {
    if (profiles.empty() && scripts.empty() && rules.empty() && links.empty() &&
        restoreMark.isEmpty()) {
        // Finishes without using the connection, so the path isn't resolved and the file isn't
        // opened.
        return []() -> QCoro::Task<void> { co_return; }();
    }
    std::vector<int64_t> profileIds;
    for (const Profile& p : profiles) {
        profileIds.push_back(p.id);
    }
    // One JSON text lets a single placeholder carry any number of ids: 4 and 9 become "[4,9]". An
    // empty list becomes "[]", which makes every stored profile a kept one.
    const SqlValue restoredIds = QByteArray::fromStdString(dumpJson(Json(profileIds)));

    Batch batch;
    if (!restoreMark.isEmpty()) {
        // Shares the transaction with the steps below, so the mark exists only if the whole
        // restore committed. The empty table set means no watch reruns for it.
        batch.add(TableSet(), [mark = restoreMark.toStdString()](Session& session) {
            keepRestoreMark(session, mark);
        });
    }
    // Only a mark was given: stop here, or the replacing steps would run with empty lists.
    if (profiles.empty() && scripts.empty() && rules.empty() && links.empty()) {
        return runBatch(std::move(batch));
    }
    // The profile step goes in before the steps that use keptProfiles(), which reads the table as
    // that step left it. Merging 2 and 3 into stored 1 and 2 gives 1, 2 and 3, of which 1 is kept.
    if (isOverride) {
        m_profilesDao.setAllWithBatch(batch, profiles);
    } else {
        std::vector<Companion> rows;
        for (const Profile& p : profiles) {
            rows.push_back(toCompanion(p));
        }
        m_profilesDao.putAllWithBatch(batch, std::move(rows));
    }

    // A merging restore keeps the profiles it does not bring, and with them the script, rule
    // links and groups they refer to; replacing those too would leave the kept profiles broken.
    m_scriptsDao.setAllWithBatch(
        batch, scripts,
        Filter::raw("\"id\" IN (SELECT \"script_id\" FROM \"profiles\" WHERE \"script_id\" IS "
                    "NOT NULL AND \"id\" IN (" +
                        keptProfiles() + "))",
                    {restoredIds}));

    // The NULL test keeps the condition true or false. Without it a row with a NULL profile_id
    // could give NULL, and so would the negation used for the groups, leaving the row out of both.
    // The script subquery drops NULLs for a like reason: 2 IN (1, NULL) is NULL, not false.
    const Filter keptProfileRows = Filter::raw(
        "\"profile_id\" IS NOT NULL AND \"profile_id\" IN (" + keptProfiles() + ")", {restoredIds});
    m_rulesDao.restoreWithBatch(batch, rules, links, keptProfileRows);
    m_proxyGroupsDao.replaceWithBatch(batch, proxyGroups, !keptProfileRows);
    return runBatch(std::move(batch));
}

QCoro::Task<void> Database::setProfileCustomData(int64_t profileId,
                                                 const std::vector<ProxyGroup>& proxyGroups,
                                                 const std::vector<Rule>& rules) {
    // One batch for both, so watched queries can't see the new groups beside the old rules.
    Batch batch;
    m_proxyGroupsDao.setAllWithBatch(profileId, batch, proxyGroups);
    m_rulesDao.setWithBatch(batch, rules, profileId);
    return runBatch(std::move(batch));
}

namespace {
bool isDamage(const SqliteError& error) {
    // Extended SQLite codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xFF is 11, SQLITE_CORRUPT.
    const int primary = error.code() & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}
} // namespace

QCoro::Task<bool> Database::readsWhole() {
    try {
        // The first page of the answer is enough: one finding means the file is damaged.
        auto checking = m_connection->run<bool>([](Session& s) {
            auto check = s.prepare("PRAGMA quick_check(1)");
            return check.step() && check.columnText(0) == u"ok";
        });
        co_return co_await std::move(checking);
    } catch (const SqliteError& e) {
        // Opening the file can already fail on damage, which also lands here. Other errors, such
        // as a locked file, are passed on, so false means damage and not a check that couldn't
        // run.
        if (!isDamage(e)) {
            throw;
        }
    }
    co_return false;
}

QCoro::Task<QString> Database::setAsideDamaged(QDateTime now) {
    auto moving = m_connection->withFileClosed([now](const QString& path) {
        const QString aside = FileExt::setAsideDamagedBlocking(path, now);
        // A journal left by an interrupted write belongs to the damaged file: beside a new file
        // the engine would roll it back into that one.
        const QString journal = path + QStringLiteral("-journal");
        if (platform::entryKind(journal) != platform::EntryKind::missing) {
            withFileErrors(
                [&] { platform::renameFile(journal, aside + QStringLiteral("-journal")); });
        }
        return aside;
    });
    co_return co_await std::move(moving);
}

bool databaseHasRestoreMark(const QString& databasePath, const QString& restoreMark) {
    if (restoreMark.isEmpty() || !QFileInfo(databasePath).isFile()) {
        return false;
    }
    // A bare session without prepareSchema(), so asking for the mark doesn't bring the file's
    // schema up to date.
    Session session(databasePath);
    auto table = session.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    table.bindText(1, QByteArray(kRestoreMarkTable));
    // Without this test a file that never had a restore would make the next prepare fail on the
    // missing table instead of answering false.
    if (!table.step()) {
        return false;
    }
    auto marked = session.prepare(std::string("SELECT 1 FROM \"") + kRestoreMarkTable +
                                  "\" WHERE \"mark\" = ?");
    marked.bindText(1, restoreMark.toUtf8());
    return marked.step();
}

Database& database() {
    // Built on the first call; the path is resolved only when the first job is sent. Destruction
    // at program exit waits for the queued jobs.
    static Database instance([] { return appPath().databasePath(); });
    return instance;
}

} // namespace app
