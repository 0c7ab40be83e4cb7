#pragma once

// The write and count operations every table offers, run on the database thread.

#include "database/companion.h"
#include "database/filter.h"
#include "database/session.h"

#include <vector>

namespace app::table_ops {

// Inserts the row, or updates the columns it names when its key exists. The row passes the
// integrity check (as an insert) first. Returns the row id of the row written.
int64_t put(Session& session, const Companion& row);
// The same for rows already checked, without reporting row ids (batches).
void putChecked(Session& session, const std::vector<Companion>& rows);
// Deletes the matching rows; the number deleted.
int64_t remove(Session& session, TableId table, const Filter& filter);
// The number of matching rows.
int64_t count(Session& session, TableId table, const Filter& filter = Filter::all());

// "<id><suffix>" of every row, in the engine's order: the names of the rows' files.
std::vector<QString> idFileNames(Session& session, TableId table, const char* suffix);

// Binds the filter's values from parameter `first` on; the index after the last.
int bindFilter(Statement& statement, const Filter& filter, int first = 1);

} // namespace app::table_ops
