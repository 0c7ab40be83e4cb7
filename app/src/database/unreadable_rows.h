#pragma once

// Stored rows that a list leaves out because a value in them cannot be read (a damaged or
// foreign value): the rest of the list still shows. Each one is logged; the client's root installs
// the one listener that tells the user.

#include "common/base/errors.h"
#include "database/filter.h"
#include "database/schema.h"
#include "database/session.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace app {

class UnreadableRowsListener {
public:
    virtual ~UnreadableRowsListener() = default;
    // Called on the database's thread for each row left out.
    virtual void rowLeftOut(TableId table, int64_t id) = 0;
};

// The process's listener; none leaves the rows logged only.
void setUnreadableRowsListener(std::shared_ptr<UnreadableRowsListener> listener);
// Logs the row and why it was left out, and tells the listener.
void reportUnreadableRow(TableId table, int64_t id, const QString& reason);

// The ids of the rows of the table (profiles, scripts, rules, proxy groups) that `filter` matches
// and whose values cannot be read as their record.
std::vector<int64_t> unreadableRowIds(Session& session, TableId table, const Filter& filter);
// Removes the rows `filter` matches except those that cannot be read: a list that replaces its
// rows never showed them, so they stay for a later version or a repair to read.
int64_t removeReadableRows(Session& session, TableId table, const Filter& filter);

// Every remaining row of the statement, each turned into a value by read(statement); a row whose
// values cannot be read is reported by its id (the integer in idColumn) and left out.
template <class Read>
auto collectReadable(Statement& st, TableId table, Read read, int idColumn = 0)
    -> std::vector<decltype(read(st))> {
    std::vector<decltype(read(st))> out;
    while (st.step()) {
        try {
            out.push_back(read(st));
        } catch (const std::exception& e) {
            // A decoder may fail with its library's own error as well as with the client's.
            reportUnreadableRow(table, st.columnInt(idColumn), errorText(e));
        }
    }
    return out;
}

} // namespace app
