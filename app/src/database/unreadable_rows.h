#pragma once

// Stored rows that a list leaves out because a value in them cannot be read (a damaged or
// foreign value): the rest of the list still shows. Each one is logged; the client's root installs
// the one listener that tells the user.

#include "database/schema.h"

#include <QString>
#include <cstdint>
#include <memory>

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

} // namespace app
