#pragma once

// The last groups and successful delays the hosted node pages showed, per profile and service,
// kept in a small strictly checked JSON file so that the pages can show them at once on start.

#include "common/async/async_mutex.h"
#include "models/runtime.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace app {

// Test URL to proxy name to delay in milliseconds.
using DashboardDelayMap = std::map<QString, std::map<QString, std::optional<int64_t>>>;

struct DashboardGroupSnapshot {
    std::vector<Group> groups;
    DashboardDelayMap delays;
    std::optional<bool> showSsNodes;
    std::optional<bool> showAutoSelect;
    std::optional<bool> showFallback;
    bool operator==(const DashboardGroupSnapshot&) const = default;
};

inline constexpr qint64 kDashboardCacheMaximumBytes = 524'288;

// "dashboard_groups_cache.v1.json" in the data directory.
class DashboardGroupCacheFileStorage {
public:
    explicit DashboardGroupCacheFileStorage(std::function<QCoro::Task<QString>()> path = {});
    QCoro::Task<std::optional<QString>> read() const;
    // FormatError "Dashboard cache is too large." above the limit; else an atomic replacement.
    QCoro::Task<void> write(QString text) const;
    QCoro::Task<void> remove() const;

private:
    std::function<QCoro::Task<QString>()> m_path;
};

class DashboardGroupCache {
public:
    explicit DashboardGroupCache(DashboardGroupCacheFileStorage storage = {});

    QCoro::Task<std::optional<DashboardGroupSnapshot>> loadSnapshot(QString profileId,
                                                                    QString scope);
    // True when the file was written; never fails.
    QCoro::Task<bool> save(DashboardDelayMap delays, std::vector<Group> groups, QString profileId,
                           std::optional<bool> showAutoSelect, std::optional<bool> showFallback,
                           std::optional<bool> showSsNodes, QString scope);
    QCoro::Task<void> clear();

private:
    QCoro::Task<bool> saveLocked(DashboardDelayMap delays, std::vector<Group> groups,
                                 QString profileId, std::optional<bool> showAutoSelect,
                                 std::optional<bool> showFallback, std::optional<bool> showSsNodes,
                                 QString scope, int64_t clearsAtCall);

    DashboardGroupCacheFileStorage m_storage;
    // Orders saves and clears; a save asked for before a clear never writes after it.
    std::shared_ptr<AsyncMutex> m_writeMutex = std::make_shared<AsyncMutex>();
    int64_t m_clears = 0;
};

// The process-wide cache over the data directory's file.
DashboardGroupCache& dashboardGroupCache();

// Older, then newer; only delays above 0 are carried, a later one replacing an earlier one.
DashboardDelayMap mergeSuccessfulDelayMaps(const DashboardDelayMap& older,
                                           const DashboardDelayMap& newer);

} // namespace app
