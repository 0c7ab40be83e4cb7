/*
 * Decides which proxies and groups a user gets to see, and folds the IP pool's internal copies
 * back into the single name they stand for. The per-proxy test combines a set of switches with the
 * proxy's type and normalized name, and the list filter and the choice of a preferred proxy build
 * on it. Internal names are taken apart by one shared splitter, on which both the group rule and
 * the collapsing of lists depend. The names of managed Shadowsocks groups are worked out from the
 * groups beforehand and passed in by the caller.
 */
#include "hosted/subscription/node_visibility.h"

#include "config/config_manager.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/ip_pool_names.h"
#include "hosted/subscription/node_name_patterns.h"

#include <QRegularExpression>
#include <map>

namespace app {

namespace {

// Compares whole names after normalizing both sides, so "Auto-Select" and "auto_select" both match
// autoselect, while "Auto HK" becomes autohk and matches nothing.
template <class Names>
bool visibilityMatchesName(const QString& name, const Names& names) {
    const QString normalized = normalizeHostedStrategyName(name);
    for (const char* candidate : names) {
        if (normalized == normalizeHostedStrategyName(QString::fromUtf8(candidate))) {
            return true;
        }
    }
    return false;
}

// Returns the logical name first and the tag second, the reverse of their order in the text. The
// split is at the first double underscore, so the logical name may contain more of them: after the
// prefix, 1_2__A__B gives the name A__B and the tag 1_2. An empty logical name is always refused,
// an empty tag only when allowEmptyTag is false.
std::optional<std::pair<QString, QString>> splitInternalName(const QString& name,
                                                             bool allowEmptyTag) {
    if (!isHostedIpPoolInternalProxyName(name)) {
        return std::nullopt;
    }
    const QString rest = name.mid(kHostedIpPoolInternalPrefix.size());
    const qsizetype split = rest.indexOf(QStringLiteral("__"));
    if (split < 0 || (!allowEmptyTag && split < 1) || split + 2 >= rest.size()) {
        return std::nullopt;
    }
    return std::pair{rest.mid(split + 2), rest.left(split)};
}

} // namespace

// The values are filled in by position, and all of them are switches, so reordering the fields of
// HostedVisibilitySwitches without changing this line could swap them with no compiler error.
HostedVisibilitySwitches currentHostedVisibilitySwitches() {
    const HostedConfigRuntime& runtime = hostedConfig();
    const HostedNodeVisibility visibility = runtime.nodeVisibility();
    return {runtime.site().enabled, configManager().config().features.remoteSsNodeVisibilityEnabled,
            visibility.showSsNodes, visibility.showAutoSelect, visibility.showFallback};
}

QString normalizeHostedStrategyName(const QString& name) {
    static const QRegularExpression separators(QStringLiteral("[\\s_-]+"));
    return name.trimmed().toLower().remove(separators);
}

bool isHostedAutoSelectProxyName(const QString& name) {
    return visibilityMatchesName(name, node_patterns::kAutoSelectNames);
}

bool isHostedFallbackProxyName(const QString& name) {
    return visibilityMatchesName(name, node_patterns::kFallbackNames);
}

bool isShadowsocksProxyType(const QString& type) {
    const QString value = type.trimmed().toLower();
    return value == QLatin1String("ss") || value == QLatin1String("shadowsocks");
}

bool shouldHideHostedSsNodes(bool hostedEnabled, bool remoteSsNodeVisibilityEnabled,
                             bool showSsNodes) {
    if (showSsNodes || !hostedEnabled) {
        return false;
    }
    return remoteSsNodeVisibilityEnabled;
}

// Tells whether at least one of the three show switches is off while hosted mode is on. It doesn't
// consult the remote Shadowsocks switch, so a true result doesn't mean that some proxy is actually
// hidden.
bool shouldHideHostedUserProxies(bool hostedEnabled, bool showAutoSelect, bool showFallback,
                                 bool showSsNodes) {
    if (!hostedEnabled) {
        return false;
    }
    return !(showSsNodes && showAutoSelect && showFallback);
}

// With hosted mode off nothing is hidden. A managed fallback group has the type Fallback, not
// Shadowsocks, so the type check alone would leave it visible; the set of managed names catches
// it.
bool isHostedUserProxyHidden(const Proxy& proxy, const HostedVisibilitySwitches& switches,
                             const QSet<QString>& managedShadowsocksProxyNames) {
    if (shouldHideHostedSsNodes(switches.hostedEnabled, switches.remoteSsNodeVisibilityEnabled,
                                switches.showSsNodes) &&
        (isShadowsocksProxyType(proxy.type) || managedShadowsocksProxyNames.contains(proxy.name))) {
        return true;
    }
    if (!switches.hostedEnabled) {
        return false;
    }
    if (!switches.showAutoSelect && isHostedAutoSelectProxyName(proxy.name)) {
        return true;
    }
    if (!switches.showFallback) {
        return isHostedFallbackProxyName(proxy.name);
    }
    return false;
}

std::vector<Proxy> hostedVisibleUserProxies(const std::vector<Proxy>& proxies,
                                            const HostedVisibilitySwitches& switches,
                                            const QSet<QString>& managedShadowsocksProxyNames) {
    std::vector<Proxy> visible;
    for (const Proxy& proxy : proxies) {
        if (!isHostedUserProxyHidden(proxy, switches, managedShadowsocksProxyNames)) {
            visible.push_back(proxy);
        }
    }
    return visible;
}

// Picks from the visible proxies in three steps: the preferred name, ignoring case and outer
// spaces, then the first automatic group, then the first in the list. The result is the proxy's
// own spelling, not the caller's, and nullopt if nothing is visible.
std::optional<QString> preferredHostedVisibleProxyName(
    const std::vector<Proxy>& proxies, const QString& preferredName,
    const HostedVisibilitySwitches& switches, const QSet<QString>& managedShadowsocksProxyNames,
    const std::function<std::optional<bool>(const Proxy&)>& additionallyHidden) {
    std::vector<Proxy> remaining;
    for (const Proxy& proxy :
         hostedVisibleUserProxies(proxies, switches, managedShadowsocksProxyNames)) {
        // No answer from the callback counts as not hidden.
        if (additionallyHidden && additionallyHidden(proxy).value_or(false)) {
            continue;
        }
        remaining.push_back(proxy);
    }
    if (remaining.empty()) {
        return std::nullopt;
    }
    const QString preferred = preferredName.trimmed().toLower();
    if (!preferred.isEmpty()) {
        for (const Proxy& proxy : remaining) {
            if (proxy.name.trimmed().toLower() == preferred) {
                return proxy.name;
            }
        }
    }
    for (const Proxy& proxy : remaining) {
        if (isHostedAutoSelectProxyName(proxy.name)) {
            return proxy.name;
        }
    }
    return remaining.front().name;
}

// One Shadowsocks member is enough to mark the whole group, whose name is what the user sees in
// place of its copies.
QSet<QString> hostedManagedShadowsocksProxyNames(const std::vector<Group>& groups) {
    QSet<QString> names;
    for (const Group& group : groups) {
        if (!hostedIpPoolManagedFallbackGroupRule(group)) {
            continue;
        }
        for (const Proxy& member : group.all) {
            if (isShadowsocksProxyType(member.type)) {
                names.insert(group.name);
                break;
            }
        }
    }
    return names;
}

bool isHostedGlobalProxyNameHidden(const QString& proxyName,
                                   const std::optional<QString>& profileLabel,
                                   const std::optional<QString>& siteName) {
    // The core's special outbounds: routes, not nodes a user would pick.
    QSet<QString> hidden{QStringLiteral("direct"), QStringLiteral("reject"),
                         QStringLiteral("reject-drop"), QStringLiteral("pass"),
                         QStringLiteral("compatible")};
    // Each label hides three spellings. "Example.top" is reduced to example, which hides example,
    // example.top and example with the official-site suffix.
    for (const auto& value : {siteName, profileLabel}) {
        QString alias = value.value_or(QString()).trimmed().toLower();
        if (alias.endsWith(QLatin1String(".top"))) {
            alias.chop(4);
        }
        // A missing or blank label, or one that is just ".top", ends up empty here and must add
        // nothing, or the bare ".top" and the suffix alone would be hidden.
        if (!alias.isEmpty()) {
            hidden.insert(alias);
            hidden.insert(alias + QStringLiteral(".top"));
            hidden.insert(alias + kHostedOfficialSiteSuffix);
        }
    }
    return hidden.contains(proxyName.trimmed().toLower());
}

std::optional<std::pair<QString, QString>> parseHostedIpPoolInternalName(const QString& name) {
    return splitInternalName(name, false);
}

// More lenient than parseHostedIpPoolInternalName: a name with an empty tag still yields its
// logical name, so collapsing a list also catches such copies.
std::optional<QString> hostedIpPoolLogicalNameFromInternal(const QString& name) {
    const auto split = splitInternalName(name, true);
    return split ? std::optional<QString>(split->first) : std::nullopt;
}

void installHostedIpPoolGroupRule() {
    setHostedIpPoolManagedFallbackGroupTest(hostedIpPoolManagedFallbackGroupRule);
}

// Accepts a hidden fallback group only if its members are distinct internal names that all carry
// the group's own name, with at least one numbered copy and exactly one origin, in last place. For
// a group HK, the tags 1, 2, origin pass; origin, 1 fails on the order, and origin alone on the
// size check. A group with no hidden value counts as visible and fails.
bool hostedIpPoolManagedFallbackGroupRule(const Group& group) {
    if (group.type != GroupType::Fallback || !group.hidden.value_or(false) ||
        group.name.isEmpty() || isHostedIpPoolInternalProxyName(group.name) ||
        group.all.size() < 2) {
        return false;
    }
    // The optional underscore part accepts the counter that uniqueInternalName adds on a clash, as
    // in 1_2 or origin_2.
    static const QRegularExpression numbered(QStringLiteral("^[1-9]\\d*(?:_[2-9]\\d*)?$"));
    static const QRegularExpression origin(QStringLiteral("^origin(?:_[2-9]\\d*)?$"));
    QSet<QString> seen;
    int numberedCount = 0;
    int originCount = 0;
    bool lastIsOrigin = false;
    for (const Proxy& member : group.all) {
        if (seen.contains(member.name)) {
            return false;
        }
        seen.insert(member.name);
        const auto parsed = parseHostedIpPoolInternalName(member.name);
        if (!parsed || parsed->first != group.name) {
            return false;
        }
        // Reset for each member, so after the loop it is true only if the final one was the
        // origin.
        lastIsOrigin = false;
        if (numbered.match(parsed->second).hasMatch()) {
            ++numberedCount;
        } else if (origin.match(parsed->second).hasMatch()) {
            ++originCount;
            lastIsOrigin = true;
        } else {
            return false;
        }
    }
    return numberedCount >= 1 && originCount == 1 && lastIsOrigin;
}

// Puts one entry per logical name where its first copy stood and drops the other copies as well as
// the plain entry of that name. The list HK, A, 1__HK, origin__HK, B (prefixes left out) becomes
// A, HK, B.
std::vector<Proxy> collapseHostedIpPoolProxies(const std::vector<Proxy>& proxies) {
    // Needs a full pass of its own, because a plain entry can come before its copies and is
    // recognised only once all logical names are known.
    QSet<QString> logical;
    for (const Proxy& proxy : proxies) {
        if (const auto name = hostedIpPoolLogicalNameFromInternal(proxy.name)) {
            logical.insert(*name);
        }
    }
    if (logical.isEmpty()) {
        return proxies;
    }
    std::map<QString, Proxy> indexed;
    for (const Proxy& proxy : proxies) {
        if (logical.contains(proxy.name)) {
            // If several plain entries share a name, the last one is kept.
            indexed[proxy.name] = proxy;
        }
    }
    std::vector<Proxy> result;
    QSet<QString> emitted;
    for (const Proxy& proxy : proxies) {
        if (const auto name = hostedIpPoolLogicalNameFromInternal(proxy.name)) {
            if (!emitted.contains(*name)) {
                emitted.insert(*name);
                const auto it = indexed.find(*name);
                // Prefers the real entry, which keeps its own type and other fields; if the list
                // has none, a stand-alone Fallback entry is made so that the name doesn't vanish
                // with its copies.
                result.push_back(it != indexed.end()
                                     ? it->second
                                     : Proxy{*name, QStringLiteral("Fallback"), std::nullopt});
            }
            continue;
        }
        // Already represented at the position of its first copy, so adding it here would show it
        // twice.
        if (logical.contains(proxy.name)) {
            continue;
        }
        result.push_back(proxy);
    }
    return result;
}

} // namespace app
