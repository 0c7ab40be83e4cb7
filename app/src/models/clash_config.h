#pragma once

// A profile's configuration as the core parsed it: proxy groups, rules, proxies and the names of
// its providers and sub-rule sets; one proxy group (also the stored form of a profile's custom
// groups); one proxy; and the reference data that the custom-override editors offer.

#include "models/enum/enums.h"
#include "models/rule.h"
#include "models/values.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>
#include <vector>

namespace app {

struct ProxyGroup {
    std::optional<int64_t> profileId;
    int64_t id = 0; // a missing "id" reads as a fresh id
    QString name;
    GroupType type = GroupType::Selector;
    std::optional<QStringList> proxies;
    std::optional<QStringList> use;
    std::optional<int64_t> interval;
    std::optional<bool> lazy;
    std::optional<bool> disableUDP;
    std::optional<QString> url;
    std::optional<int64_t> timeout;
    std::optional<int64_t> maxFailedTimes;
    std::optional<QString> filter;
    std::optional<QString> excludeFilter;
    std::optional<QString> excludeType;
    std::optional<QString> expectedStatus;
    std::optional<bool> includeAll;
    std::optional<bool> includeAllProxies;
    std::optional<bool> includeAllProviders;
    std::optional<bool> hidden;
    std::optional<QString> icon;
    std::optional<QString> order;

    bool operator==(const ProxyGroup&) const = default;
};

APP_RECORD(ProxyGroup, APP_FIELD(profileId), APP_FIELD(id), APP_FIELD(name, kRequired),
           APP_FIELD(type, kRequired), APP_FIELD(proxies), APP_FIELD(use), APP_FIELD(interval),
           APP_FIELD(lazy), APP_FIELD_KEY(disableUDP, "disable-udp"), APP_FIELD(url),
           APP_FIELD(timeout), APP_FIELD_KEY(maxFailedTimes, "max-failed-times"), APP_FIELD(filter),
           APP_FIELD_KEY(excludeFilter, "exclude-filter"),
           APP_FIELD_KEY(excludeType, "exclude-type"),
           APP_FIELD_KEY(expectedStatus, "expected-status"),
           APP_FIELD_KEY(includeAll, "include-all"),
           APP_FIELD_KEY(includeAllProxies, "include-all-proxies"),
           APP_FIELD_KEY(includeAllProviders, "include-all-providers"), APP_FIELD(hidden),
           APP_FIELD(icon), APP_FIELD(order))

void afterJsonRead(const Json& j, ProxyGroup& group);

// One proxy as the core lists it; `now` is a group's current member.
struct Proxy {
    QString name;
    QString type;
    std::optional<QString> now;

    bool operator==(const Proxy&) const = default;
};

APP_RECORD(Proxy, APP_FIELD(name, kRequired), APP_FIELD(type, kRequired), APP_FIELD(now))

// Reads the profile's "rules": each line parsed with a fresh id. Rule objects (the written form)
// read back as records.
struct RuleLinesCodec {
    static Json write(const std::vector<Rule>& rules);
    static void read(const Json& j, std::vector<Rule>& out);
};

// Reads provider and sub-rule definitions as the list of their names (the object's keys, in
// order); the written form, a list of names, reads back too.
struct NameListCodec {
    static Json write(const QStringList& names);
    static void read(const Json& j, QStringList& out);
};

struct ClashConfig {
    std::vector<ProxyGroup> proxyGroups;
    std::vector<Rule> rules;
    std::vector<Proxy> proxies;
    QStringList proxyProviders;
    QStringList ruleProviders;
    QStringList subRules;
    // Proxy or group name → its type text.
    OrderedMap<QString, QString> proxyTypeMap;

    // Reads the core's JSON text of a parsed profile straight into the records: the parse keeps
    // only what the records hold (a proxy's name, type and current member, provider names), so
    // a large profile never exists twice in memory. Malformed text fails with FormatError,
    // content like the object reader does.
    static ClashConfig fromJsonText(std::string_view text);

    // A copy whose proxyTypeMap maps each proxy to its type and then each group to its kind's
    // wire text (a group replaces a proxy of the same name).
    ClashConfig withProxyTypeMap() const;

    bool operator==(const ClashConfig&) const = default;
};

APP_RECORD(ClashConfig, APP_FIELD_KEY(proxyGroups, "proxy-groups"),
           APP_FIELD_CODEC(rules, "rules", RuleLinesCodec), APP_FIELD(proxies),
           APP_FIELD_CODEC(proxyProviders, "proxy-providers", NameListCodec),
           APP_FIELD_CODEC(ruleProviders, "rule-providers", NameListCodec),
           APP_FIELD_CODEC(subRules, "sub-rules", NameListCodec), APP_FIELD(proxyTypeMap))

// What the custom-override editors offer for one profile.
struct CustomOverwriteDate {
    std::vector<Proxy> proxies;
    std::vector<ProxyGroup> proxyGroups;
    OrderedSet<QString> proxyProviders;
    OrderedSet<QString> ruleTargets;
    OrderedSet<QString> subRules;

    // From the parsed profile (nothing while it loads or failed) and the profile's stored custom
    // groups: rule targets are DIRECT, REJECT, every proxy, then every custom group.
    static CustomOverwriteDate build(const ClashConfig* parsed,
                                     const std::vector<ProxyGroup>& customGroups);

    bool operator==(const CustomOverwriteDate&) const = default;
};

APP_RECORD(CustomOverwriteDate, APP_FIELD(proxies), APP_FIELD(proxyGroups),
           APP_FIELD(proxyProviders), APP_FIELD(ruleTargets), APP_FIELD(subRules))

} // namespace app
