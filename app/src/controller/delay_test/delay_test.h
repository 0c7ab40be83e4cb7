#pragma once

// Measuring proxy delays through the core for every proxies screen (and the hosted home shell):
// one proxy, or a list with at most 20 requests in flight, the results stored where every card
// reads them. Free operations on the process-wide provider container; nothing is kept between
// calls except the result writer's queue.

#include "models/clash_config.h"
#include "models/core.h"
#include "models/proxy_selection.h"
#include "models/runtime.h"
#include "models/state.h"
#include "providers/app/delay_writer.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace app {

// Whether the core can serve a node operation now: the core action's readiness check, which
// waits while the core connects or restarts (and restarts it once when it is not ready). Tests
// may put their own in its place; empty gives the core action's back.
using DelayTestReadiness = std::function<QCoro::Task<bool>()>;
void setDelayTestReadinessForTesting(DelayTestReadiness readiness);

// Tests the proxies, at most 20 at once, after marking their targets as under way; then raises
// the sort counter. Nothing happens when the core cannot be made ready, is not connected after
// start-up, or no proxy is left after the hosted visibility rules. Fails with the first failed
// request once every other test has ended; the counter then stays.
QCoro::Task<void> delayTest(std::vector<Proxy> proxies,
                            std::optional<QString> testUrl = std::nullopt);
// Tests the proxy's delay target; a request that fails stores -1 for it and fails.
QCoro::Task<void> proxyDelayTest(Proxy proxy, std::optional<QString> testUrl = std::nullopt);
// The pending marks of a run, one per distinct (target, URL), in one change. The marks written.
std::vector<Delay> markProxyDelayTestsPending(const std::vector<Proxy>& proxies,
                                              const std::optional<QString>& testUrl);
// proxyDelayTest over the list in order with min(20, n) workers on one shared index.
QCoro::Task<void> runProxyDelayTestsInBatches(std::vector<Proxy> proxies,
                                              std::optional<QString> testUrl);
// After a hosted reload: the shown group that holds most of the given proxies (the first of
// equal ones), reduced to them, else the current group's proxies, else the list as given.
std::vector<Proxy> refreshHostedDelayTargets(const std::vector<Proxy>& proxies,
                                             const std::vector<Group>& currentGroups,
                                             const std::optional<QString>& currentGroupName);

// The target (rule of nested selections) and the URL it is measured under.
struct DelayTestTarget {
    QString name;
    QString url;
};
DelayTestTarget delayTestTargetOf(const QString& proxyName, const std::vector<Group>& groups,
                                  const OrderedMap<QString, QString>& selectedMap,
                                  const QString& defaultUrl, bool hosted);
// The same with the targets worked out once for many names.
DelayTestTarget delayTestTargetOf(const QString& proxyName, const DelayTargets& targets,
                                  const QString& defaultUrl, bool hosted);

// The accessors the proxies screens share. The groups are the provider's own: valid until it next
// changes, so a caller that suspends copies them first (a test of every proxy reads them once per
// proxy, and a copy of a large group per read made that quadratic).
const std::vector<Group>& getGroups();
std::vector<Group> getCurrentGroups();
std::optional<QString> getCurrentGroupName();
void updateCurrentGroupName(const QString& name);
void updateCurrentUnfoldSet(const OrderedSet<QString>& names);

} // namespace app
