/*
 * Collects database writes as closures, along with the set of tables they touch, and replays them
 * in queue order on a session. Rows are written unchecked at that point, so every path to queuePut
 * must call checkAll first.
 */
#include "database/batch.h"

#include "database/table_ops.h"

namespace app {

namespace {
void checkAll(const std::vector<Companion>& rows) {
    for (const Companion& row : rows) {
        row.validateIntegrity(true);
    }
}
} // namespace

void Batch::putAll(std::vector<Companion> rows) {
    if (rows.empty()) {
        return;
    }
    checkAll(rows);
    // The first row names the table for the whole list; it is read before rows is moved.
    const TableId table = rows.front().table().id;
    queuePut(table, std::move(rows));
}

void Batch::queuePut(TableId table, std::vector<Companion> rows) {
    if (rows.empty()) {
        return;
    }
    m_tables |= table;
    m_steps.push_back([rows = std::move(rows)](Session& s) { table_ops::putChecked(s, rows); });
}

void Batch::put(Companion row) {
    std::vector<Companion> rows;
    rows.push_back(std::move(row));
    putAll(std::move(rows));
}

void Batch::remove(TableId table, Filter filter) {
    m_tables |= table;
    m_steps.push_back(
        [table, filter = std::move(filter)](Session& s) { table_ops::remove(s, table, filter); });
}

void Batch::add(TableSet writes, std::function<void(Session&)> step) {
    m_tables |= writes;
    m_steps.push_back(std::move(step));
}

void Batch::setAll(TableId table, std::vector<Companion> rows, Filter filter, bool preDelete) {
    // Checked before anything is queued, so a bad row leaves no half-queued replacement.
    checkAll(rows);
    if (preDelete) {
        remove(table, std::move(filter));
        queuePut(table, std::move(rows));
    } else {
        // In this order the filter must not match the new rows, or they are deleted too.
        queuePut(table, std::move(rows));
        remove(table, std::move(filter));
    }
}

void Batch::run(Session& session) const {
    for (const auto& step : m_steps) {
        step(session);
    }
}

} // namespace app
