/*
 * Custom groups are read per profile, and replacing them always hands out fresh order keys from
 * the sequence in which they arrive. Both replacement methods only queue work on the caller's
 * batch and share orderedRows; they differ in whether the sequence is the caller's or that of the
 * groups' own keys. Renaming a member works on the decoded lists of the stored groups and leaves
 * order keys alone.
 */
#include "database/proxy_groups_dao.h"

#include "common/base/indexing.h"
#include "database/converters.h"
#include "database/model_companions.h"
#include "database/raw_records.h"
#include "database/table_ops.h"
#include "database/unreadable_rows.h"

#include <algorithm>

namespace app {

namespace {
// One key is generated per group and paired with it by position. The key is passed as the given
// order, so it replaces the one the group carries, while profileId only fills in for groups
// without their own.
std::vector<Companion> orderedRows(const std::vector<const ProxyGroup*>& groups,
                                   std::optional<int64_t> profileId) {
    const QStringList keys = indexing().generateNKeysBetween(int(groups.size()));
    std::vector<Companion> rows;
    rows.reserve(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        rows.push_back(toCompanion(*groups[i], profileId, keys[qsizetype(i)]));
    }
    return rows;
}

// The pointers refer into the caller's vector and must not outlive it; orderedRows copies the
// groups' values into rows before the callers return.
std::vector<const ProxyGroup*> pointers(const std::vector<ProxyGroup>& groups) {
    std::vector<const ProxyGroup*> out;
    out.reserve(groups.size());
    for (const ProxyGroup& g : groups) {
        out.push_back(&g);
    }
    return out;
}
} // namespace

Query<std::vector<ProxyGroup>> ProxyGroupsDao::query(int64_t profileId) const {
    return {m_connection, TableId::proxyGroups, [profileId](Session& s) {
                auto st = s.prepare("SELECT " + selectColumns(TableId::proxyGroups) +
                                    " FROM \"proxy_groups\" WHERE \"profile_id\" = ? ORDER BY "
                                    "\"order\" IS NULL, \"order\"");
                st.bindInt(1, profileId);
                return collectReadable(st, TableId::proxyGroups, [](Statement& row) {
                    return readRawProxyGroup(row).toProxyGroup();
                });
            }};
}

Query<int64_t> ProxyGroupsDao::count(int64_t profileId) const {
    return {m_connection, TableId::proxyGroups, [profileId](Session& s) {
                return table_ops::count(s, TableId::proxyGroups,
                                        Filter::eq("profile_id", profileId));
            }};
}

QCoro::Task<int64_t> ProxyGroupsDao::order(int64_t profileId, const QString& order,
                                           const ProxyGroup& group) {
    // The row is complete before the work is queued, so the caller's group and order text need not
    // live until it runs.
    const Companion row = toCompanion(group, profileId, order);
    return m_connection.write<int64_t>(TableId::proxyGroups,
                                       [row](Session& s) { return table_ops::put(s, row); });
}

void ProxyGroupsDao::setAllWithBatch(std::optional<int64_t> profileId, Batch& batch,
                                     const std::vector<ProxyGroup>& groups) const {
    Filter replaced = profileId ? Filter::eq("profile_id", *profileId) : Filter::all();
    // The removal is queued before the new rows. The filter goes by profile and not by id, so
    // running it afterwards would also delete the rows just written.
    batch.add(TableId::proxyGroups, [replaced = std::move(replaced)](Session& s) {
        removeReadableRows(s, TableId::proxyGroups, replaced);
    });
    batch.putAll(orderedRows(pointers(groups), profileId));
}

void ProxyGroupsDao::replaceWithBatch(Batch& batch, const std::vector<ProxyGroup>& groups,
                                      Filter replaced) const {
    auto sorted = pointers(groups);
    // Groups with a key come before those without; two without compare as equal and keep their
    // sequence. Keys "b", none, "a" sort to "a", "b", none.
    std::stable_sort(sorted.begin(), sorted.end(), [](const ProxyGroup* a, const ProxyGroup* b) {
        if (a->order.has_value() != b->order.has_value()) {
            return a->order.has_value();
        }
        return a->order.value_or(QString()) < b->order.value_or(QString());
    });
    // No fallback profile is passed, so a group without a profile id is stored with NULL there.
    batch.setAll(TableId::proxyGroups, orderedRows(sorted, std::nullopt), std::move(replaced),
                 true);
}

QCoro::Task<int64_t> ProxyGroupsDao::renameProxies(int64_t profileId, const QString& newName,
                                                   const QString& oldName) {
    // The member list is JSON text: it is decoded, renamed element by element and encoded again,
    // so names holding quotes or backslashes are renamed like any other and the text stays valid.
    return m_connection.write<int64_t>(TableId::proxyGroups, [=](Session& s) {
        // Changes are collected first and written after the SELECT has gone out of scope, so the
        // table is not updated while its rows are still being stepped through.
        std::vector<std::pair<int64_t, QByteArray>> changed;
        {
            auto st = s.prepare("SELECT \"id\", \"proxies\" FROM \"proxy_groups\" WHERE "
                                "\"profile_id\" = ? AND \"proxies\" IS NOT NULL");
            st.bindInt(1, profileId);
            while (st.step()) {
                auto proxies = StringListConverter::fromSql(st.columnUtf8(1));
                bool renamed = false;
                for (QString& name : proxies) {
                    // Only a whole, exactly equal name matches, and each occurrence is replaced:
                    // renaming A to C turns A, B, A into C, B, C and counts as one changed group.
                    if (name == oldName) {
                        name = newName;
                        renamed = true;
                    }
                }
                // Lists without the name are not written back, so their stored text stays as it
                // was.
                if (renamed) {
                    changed.emplace_back(st.columnInt(0), StringListConverter::toSql(proxies));
                }
            }
        }
        for (const auto& [id, proxies] : changed) {
            auto st = s.prepare("UPDATE \"proxy_groups\" SET \"proxies\" = ? WHERE \"id\" = ?");
            st.bindText(1, proxies).bindInt(2, id);
            st.run();
        }
        return int64_t(changed.size());
    });
}

} // namespace app
