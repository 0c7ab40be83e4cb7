/*
 * Tells rows whose values make their table's record from rows whose values do not, by running the
 * record decoder and treating an exception as unreadable. Removal first collects the unreadable
 * ids, then deletes everything else the filter matches. A separate path logs each row left out and
 * passes it to one process-wide listener kept behind a mutex.
 */
#include "database/unreadable_rows.h"

#include "common/log/log.h"
#include "database/raw_records.h"
#include "database/table_ops.h"

#include <mutex>

namespace app {

namespace {

std::mutex listenerLock;
std::shared_ptr<UnreadableRowsListener> installed;

// Whether the row's values make the table's record, read as the lists read them.
bool readable(TableId table, const Statement& row) {
    try {
        switch (table) {
        case TableId::profiles:
            (void)readRawProfile(row).toProfile();
            break;
        case TableId::scripts:
            (void)readRawScript(row).toScript();
            break;
        case TableId::rules:
            (void)readRawRule(row).toRule();
            break;
        case TableId::proxyGroups:
            (void)readRawProxyGroup(row).toProxyGroup();
            break;
        // Other tables have no decoder here, so their rows count as readable and
        // removeReadableRows deletes them.
        default:
            break;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::vector<int64_t> unreadableRowIds(Session& session, TableId table, const Filter& filter) {
    auto st = session.prepare("SELECT " + selectColumns(table) + " FROM " +
                              quoted(tableDef(table).name) + " WHERE " + filter.sql());
    table_ops::bindFilter(st, filter);
    std::vector<int64_t> ids;
    while (st.step()) {
        if (!readable(table, st)) {
            // Column 0 must be the integer id, so selectColumns has to put it first.
            ids.push_back(st.columnInt(0));
        }
    }
    return ids;
}

int64_t removeReadableRows(Session& session, TableId table, const Filter& filter) {
    const std::vector<int64_t> kept = unreadableRowIds(session, table, filter);
    // If the filter matches ids 4, 7 and 9 and 7 cannot be read, 4 and 9 are deleted and 2 is
    // returned.
    return table_ops::remove(session, table,
                             kept.empty() ? filter : filter && Filter::notIn("id", kept));
}

void setUnreadableRowsListener(std::shared_ptr<UnreadableRowsListener> listener) {
    std::lock_guard lock(listenerLock);
    installed = std::move(listener);
}

void reportUnreadableRow(TableId table, int64_t id, const QString& reason) {
    logWarning(QStringLiteral("A row of %1 (id %2) cannot be read and is left out: %3")
                   .arg(QString::fromUtf8(tableDef(table).name))
                   .arg(id)
                   .arg(reason));
    // The pointer is copied under the lock and called after it is released: the listener may then
    // install another one without deadlock, and the copy keeps it alive if it is replaced
    // meanwhile.
    std::shared_ptr<UnreadableRowsListener> listener;
    {
        std::lock_guard lock(listenerLock);
        listener = installed;
    }
    if (listener) {
        listener->rowLeftOut(table, id);
    }
}

} // namespace app
