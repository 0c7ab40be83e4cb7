#pragma once

// Which proxies a hosted user may see and select: Shadowsocks nodes when the remote
// configuration hides them, automatic-selection and fallback entries, the GLOBAL group's
// pseudo-entries, and the IP pool's candidate copies, which fold back into one entry per node.

#include "hosted/subscription/node_name_patterns.h"
#include "models/clash_config.h"
#include "models/proxy_selection.h"
#include "models/runtime.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace app {

// The switches every visibility decision takes, from the site, the brand and the remote
// configuration.
struct HostedVisibilitySwitches {
    bool hostedEnabled = false;
    bool remoteSsNodeVisibilityEnabled = false;
    bool showSsNodes = true;
    bool showAutoSelect = true;
    bool showFallback = true;
};

// The switches in force now: hosted mode from the site settings, the brand's Shadowsocks rule and
// the current resolved configuration's node visibility. Read when a value is computed; a newly
// applied configuration is announced by hostedConfig().changes().
HostedVisibilitySwitches currentHostedVisibilitySwitches();

// Trimmed, lower-cased, runs of white space, "_" and "-" removed.
QString normalizeHostedStrategyName(const QString& name);
bool isHostedAutoSelectProxyName(const QString& name);
bool isHostedFallbackProxyName(const QString& name);
bool isShadowsocksProxyType(const QString& type);
bool shouldHideHostedSsNodes(bool hostedEnabled, bool remoteSsNodeVisibilityEnabled,
                             bool showSsNodes);
bool shouldHideHostedUserProxies(bool hostedEnabled, bool showAutoSelect, bool showFallback,
                                 bool showSsNodes);
bool isHostedUserProxyHidden(const Proxy& proxy, const HostedVisibilitySwitches& switches,
                             const QSet<QString>& managedShadowsocksProxyNames);
std::vector<Proxy> hostedVisibleUserProxies(const std::vector<Proxy>& proxies,
                                            const HostedVisibilitySwitches& switches,
                                            const QSet<QString>& managedShadowsocksProxyNames = {});
std::optional<QString> preferredHostedVisibleProxyName(
    const std::vector<Proxy>& proxies, const QString& preferredName,
    const HostedVisibilitySwitches& switches, const QSet<QString>& managedShadowsocksProxyNames,
    const std::function<std::optional<bool>(const Proxy&)>& additionallyHidden = {});
QSet<QString> hostedManagedShadowsocksProxyNames(const std::vector<Group>& groups);

// The brand's word for its official site, appended to the site's name in GLOBAL aliases.
inline const QString kHostedOfficialSiteSuffix =
    QString::fromUtf16(node_patterns::kOfficialSiteSuffix);
bool isHostedGlobalProxyNameHidden(const QString& proxyName,
                                   const std::optional<QString>& profileLabel,
                                   const std::optional<QString>& siteName);

// (logical name, tag) of an internal IP-pool name with a non-empty tag, or none.
std::optional<std::pair<QString, QString>> parseHostedIpPoolInternalName(const QString& name);
std::optional<QString> hostedIpPoolLogicalNameFromInternal(const QString& name);
// The rule behind the data model's isHostedIpPoolManagedFallbackGroup: a hidden fallback group
// of numbered candidates of its own name with exactly one origin candidate, last.
bool hostedIpPoolManagedFallbackGroupRule(const Group& group);
// Hands the rule to the data model (start-up calls it once).
void installHostedIpPoolGroupRule();
std::vector<Proxy> collapseHostedIpPoolProxies(const std::vector<Proxy>& proxies);

} // namespace app
