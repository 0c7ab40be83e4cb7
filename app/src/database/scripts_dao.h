#pragma once

#include "database/batch.h"
#include "database/query.h"
#include "models/script.h"

#include <optional>
#include <vector>

namespace app {

// The scripts table (the script bodies live in their files).
class ScriptsDao {
public:
    explicit ScriptsDao(Connection& connection)
        : m_connection(connection) {}

    Query<std::optional<Script>> get(int64_t id) const;
    Query<std::vector<Script>> query() const;
    // Stores exactly these scripts, besides the stored ones that match `keep`.
    void setAllWithBatch(Batch& batch, const std::vector<Script>& scripts,
                         const std::optional<Filter>& keep = std::nullopt) const;
    // "<id>.js" of every script.
    Query<std::vector<QString>> fileNames() const;

private:
    Connection& m_connection;
};

} // namespace app
