#pragma once

// Turns one profile's configuration (as the core read it back), its overwrite and the user's core
// settings into the runtime configuration the core is set up with: a YAML text and its MD5.

#include "common/data/json.h"
#include "models/generation.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <string>
#include <unordered_set>

namespace app {

struct RuntimeConfig {
    // The YAML text as UTF-8, the form the core reads and the runtime file holds.
    QByteArray yaml;
    QString md5;

    bool operator==(const RuntimeConfig&) const = default;
};

// The generation in a short-lived worker of its own, on its own copy of the input. Shapes of the
// configuration that cannot be handled fail with FormatError; nothing partial is returned.
QCoro::Task<RuntimeConfig> makeRealProfileTask(MakeRealProfileState state);

// The generation itself, on the calling thread. The second form rewrites the state's own
// configuration map in place instead of a copy of it.
RuntimeConfig makeRealProfile(const MakeRealProfileState& state);
RuntimeConfig makeRealProfile(MakeRealProfileState&& state);
// The final configuration map, before encoding: of the state's map, or of config given in its
// place (the state's own map is then not read).
Json makeRealProfileMap(const MakeRealProfileState& state);
Json makeRealProfileMap(Json config, const MakeRealProfileState& state);
// The YAML text of a final configuration map and its MD5.
RuntimeConfig encodeRuntimeConfig(const Json& config);

// The names (text forms, UTF-8) of the Shadowsocks nodes taken out of "proxies".
using RemovedNames = std::unordered_set<std::string>;
// Leaves out removed Shadowsocks nodes of every group and excludes the type from them, in place.
void filterProxyGroups(Json& groups, const RemovedNames& removedNames);
// The "exclude-type" text with "ss" and "shadowsocks" added.
QString withSsExcluded(const Json& value);
void disableHostedHealthChecks(Json& config);
void disableHostedGroupHealthCheck(Json& group);

// The YAML text of a value as the core reads it; also the profile preview's encoding.
QString encodeRuntimeYaml(const Json& value);

} // namespace app
