/*
 * The profile list is read in its stored order and written back either as a whole or row by row.
 * Whole-list writes number the profiles by their place in the vector and then treat ids outside it
 * as stale. The variants ending in WithBatch only queue their work, so that a caller can join it
 * with other changes; the others build a batch and run it themselves.
 */
#include "database/profiles_dao.h"

#include "database/model_companions.h"
#include "database/raw_records.h"
#include "database/table_ops.h"
#include "database/unreadable_rows.h"

namespace app {

Query<std::vector<Profile>> ProfilesDao::query() const {
    return {m_connection, TableId::profiles, [](Session& s) {
                // The test "order" IS NULL gives 0 or 1 and sorts first, so orders NULL, 1, 0 come
                // out as 0, 1, NULL; the id settles ties.
                auto st = s.prepare("SELECT " + selectColumns(TableId::profiles) +
                                    " FROM \"profiles\" ORDER BY \"order\" IS NULL, \"order\", "
                                    "\"id\"");
                return collectReadable(st, TableId::profiles, [](Statement& row) {
                    return readRawProfile(row).toProfile();
                });
            }};
}

QCoro::Task<void> ProfilesDao::setAll(const std::vector<Profile>& profiles) {
    std::vector<int64_t> ids;
    std::vector<Companion> rows;
    for (size_t i = 0; i < profiles.size(); ++i) {
        // Ids and rows are filled in step: the ids say what stays, the rows what is written.
        ids.push_back(profiles[i].id);
        rows.push_back(toCompanion(profiles[i], int64_t(i)));
    }
    Batch batch;
    batch.putAll(std::move(rows));
    // A stored profile the list could not read is not one the user removed.
    batch.add(TableId::profiles, [stale = Filter::notIn("id", ids)](Session& s) {
        // With an empty list the filter matches every id, so all readable profiles are removed.
        removeReadableRows(s, TableId::profiles, stale);
    });
    return m_connection.runBatch(std::move(batch));
}

void ProfilesDao::setAllWithBatch(Batch& batch, const std::vector<Profile>& profiles) const {
    std::vector<int64_t> ids;
    std::vector<Companion> rows;
    for (size_t i = 0; i < profiles.size(); ++i) {
        ids.push_back(profiles[i].id);
        rows.push_back(toCompanion(profiles[i], int64_t(i)));
    }
    // The stale filter goes to the batch itself here, not through removeReadableRows as in setAll.
    batch.setAll(TableId::profiles, std::move(rows), Filter::notIn("id", ids));
}

QCoro::Task<void> ProfilesDao::putAll(std::vector<Companion> rows) {
    Batch batch;
    putAllWithBatch(batch, std::move(rows));
    return m_connection.runBatch(std::move(batch));
}

void ProfilesDao::putAllWithBatch(Batch& batch, std::vector<Companion> rows) const {
    batch.putAll(std::move(rows));
}

Query<std::vector<QString>> ProfilesDao::fileNames() const {
    // The names are derived from the stored ids, not from the files on disk.
    return {m_connection, TableId::profiles,
            [](Session& s) { return table_ops::idFileNames(s, TableId::profiles, ".yaml"); }};
}

} // namespace app
