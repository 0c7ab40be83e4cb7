#pragma once

#include "database/query.h"
#include "database/raw_records.h"

#include <vector>

namespace app {

// The icon addresses the user has used for groups, newest first, at most kMaxIconRecords.
class IconRecordsDao {
public:
    static constexpr int64_t kMaxIconRecords = 1000;

    explicit IconRecordsDao(Connection& connection)
        : m_connection(connection) {}

    // Records the address as used now, then drops the oldest rows beyond the cap.
    QCoro::Task<void> put(const QString& url);
    // put() unless the address is known already (its time then stays).
    QCoro::Task<void> putIfAbsent(QString url);
    // The records whose address contains the text (literally, any letter case for ASCII),
    // newest first.
    QCoro::Task<std::vector<IconRecord>> query(const QString& text);

private:
    Connection& m_connection;
};

} // namespace app
