#pragma once

#include "database/batch.h"
#include "database/query.h"
#include "models/clash_config.h"

#include <optional>
#include <vector>

namespace app {

// The custom proxy groups of each profile.
class ProxyGroupsDao {
public:
    explicit ProxyGroupsDao(Connection& connection)
        : m_connection(connection) {}

    // The profile's groups by order key, groups without one last.
    Query<std::vector<ProxyGroup>> query(int64_t profileId) const;
    Query<int64_t> count(int64_t profileId) const;
    // Writes the whole group under the profile with this order key; the row id written.
    QCoro::Task<int64_t> order(int64_t profileId, const QString& order, const ProxyGroup& group);
    // Queues the replacement of the profile's groups (of every group when there is no profile)
    // by these, ordered by their position; a group without profile id takes profileId. A stored
    // group that cannot be read (left out of the list) stays.
    void setAllWithBatch(std::optional<int64_t> profileId, Batch& batch,
                         const std::vector<ProxyGroup>& groups) const;
    // The same with the groups ordered by their own order keys (stable, groups without one
    // last) and the rows that match `replaced` deleted first.
    void replaceWithBatch(Batch& batch, const std::vector<ProxyGroup>& groups,
                          Filter replaced) const;
    // Renames every member named oldName to newName in the member lists of the profile's
    // groups; the number of groups changed.
    QCoro::Task<int64_t> renameProxies(int64_t profileId, const QString& newName,
                                       const QString& oldName);

private:
    Connection& m_connection;
};

} // namespace app
