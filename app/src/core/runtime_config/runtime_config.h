#pragma once

// Turns one profile's configuration (as the core read it back), its overwrite and the user's core
// settings into the runtime configuration the core is set up with: a YAML text and its MD5.

#include "common/data/json.h"
#include "models/generation.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <string>
#include <unordered_set>

namespace app {

struct RuntimeConfig {
    // The YAML text as UTF-8, the form the core reads and the runtime file holds.
    QByteArray yaml;
    QString md5;
    // The old key names ("Proxy", "Proxy Group", "Rule") the profile holds in place of the ones the
    // core reads: it then sets up without those nodes, groups or rules, and the apply says so.
    QStringList legacyKeys;

    bool operator==(const RuntimeConfig&) const = default;
};

// The generation in a short-lived worker of its own, on its own copy of the input. Shapes of the
// configuration that cannot be handled fail with FormatError; nothing partial is returned.
QCoro::Task<RuntimeConfig> makeRealProfileTask(MakeRealProfileState state);

// The generation itself, on the calling thread. It rewrites the state's own configuration map in
// place: a caller that keeps its state passes a copy.
RuntimeConfig makeRealProfile(MakeRealProfileState state);
// The final configuration map, before encoding: of the state's map, or of config given in its
// place (the state's own map is then not read).
Json makeRealProfileMap(const MakeRealProfileState& state);
Json makeRealProfileMap(Json config, const MakeRealProfileState& state);
// The old key names of a profile whose new counterparts are absent, each logged as a warning.
QStringList legacyProfileKeys(const Json& raw);
// The YAML text of a final configuration map and its MD5.
RuntimeConfig encodeRuntimeConfig(const Json& config);

// The names (text forms, UTF-8) of the Shadowsocks nodes taken out of "proxies".
using RemovedNames = std::unordered_set<std::string>;
// What a group's include-all flags can still bring in after the Shadowsocks removal.
struct GroupSupply {
    bool nodes = false;        // "proxies" holds a node
    bool providers = false;    // "proxy-providers" holds a provider
    bool nodesRemoved = false; // the removal took a node out of "proxies"
};
GroupSupply groupSupply(const Json& config, bool nodesRemoved);
// Leaves out removed Shadowsocks nodes of every group and excludes the type from them, in place.
// A group left with no member by the removal gets REJECT alone, and a warning names it.
void filterProxyGroups(Json& groups, const RemovedNames& removedNames, const GroupSupply& supply);
// The "exclude-type" text with "ss" and "shadowsocks" added.
QString withSsExcluded(const Json& value);
void disableHostedHealthChecks(Json& config);
void disableHostedGroupHealthCheck(Json& group);

// The YAML text of a value as the core reads it; also the profile preview's encoding.
QString encodeRuntimeYaml(const Json& value);

} // namespace app
