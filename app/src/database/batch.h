#pragma once

// Writes queued on the caller's side and run later as one transaction on the database thread.
// Rows are checked when they are queued, so a bad row fails the queuing call and the batch never
// holds it.

#include "database/companion.h"
#include "database/filter.h"
#include "database/schema.h"
#include "database/session.h"

#include <functional>
#include <vector>

namespace app {

class Batch {
public:
    // Inserts or updates each row (by its key), in order.
    void putAll(std::vector<Companion> rows);
    void put(Companion row);
    void remove(TableId table, Filter filter);
    // Any other step; `writes` names the tables it changes.
    void add(TableSet writes, std::function<void(Session&)> step);

    // Queues the replacement of the rows that `filter` matches by `rows`: with preDelete the
    // delete comes first, otherwise the rows are written first and the matching rows deleted
    // afterwards.
    void setAll(TableId table, std::vector<Companion> rows, Filter filter, bool preDelete = false);

    TableSet tables() const { return m_tables; }
    bool empty() const { return m_steps.empty(); }
    // Runs the steps in order (the caller holds the transaction).
    void run(Session& session) const;

private:
    void queuePut(TableId table, std::vector<Companion> rows);

    std::vector<std::function<void(Session&)>> m_steps;
    TableSet m_tables;
};

} // namespace app
