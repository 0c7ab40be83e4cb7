/*
 * Reads the scripts table and queues its replacement. The reads return Query objects that hold the
 * connection, the table they depend on and a function that does the work on a Session. Writing
 * goes through the caller's Batch, so this class runs no write itself.
 */
#include "database/scripts_dao.h"

#include "database/model_companions.h"
#include "database/raw_records.h"
#include "database/table_ops.h"
#include "database/unreadable_rows.h"

namespace app {

namespace {
std::string selectScripts() {
    return "SELECT " + selectColumns(TableId::scripts) + " FROM \"scripts\"";
}
} // namespace

Query<std::optional<Script>> ScriptsDao::get(int64_t id) const {
    // The id is captured by value because the function can run after get has returned.
    return {m_connection, TableId::scripts, [id](Session& s) -> std::optional<Script> {
                auto st = s.prepare(selectScripts() + " WHERE \"id\" = ?");
                st.bindInt(1, id);
                if (!st.step()) {
                    return std::nullopt;
                }
                return readRawScript(st).toScript();
            }};
}

Query<std::vector<Script>> ScriptsDao::query() const {
    return {m_connection, TableId::scripts, [](Session& s) {
                auto st = s.prepare(selectScripts());
                return collectReadable(st, TableId::scripts, [](Statement& row) {
                    return readRawScript(row).toScript();
                });
            }};
}

void ScriptsDao::setAllWithBatch(Batch& batch, const std::vector<Script>& scripts,
                                 const std::optional<Filter>& keep) const {
    std::vector<int64_t> ids;
    std::vector<Companion> rows;
    for (const Script& script : scripts) {
        ids.push_back(script.id);
        rows.push_back(toCompanion(script));
    }
    // Describes the stored rows to drop: those not in the new list and not matched by keep. With
    // 1, 2 and 3 stored, 2 passed in and keep matching 3, only 1 is stale.
    Filter stale = Filter::notIn("id", ids);
    if (keep) {
        stale = stale && !*keep;
    }
    batch.setAll(TableId::scripts, std::move(rows), std::move(stale));
}

Query<std::vector<QString>> ScriptsDao::fileNames() const {
    return {m_connection, TableId::scripts,
            [](Session& s) { return table_ops::idFileNames(s, TableId::scripts, ".js"); }};
}

} // namespace app
