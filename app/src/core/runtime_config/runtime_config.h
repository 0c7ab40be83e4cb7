#pragma once

// Turns one profile's configuration (as the core read it back), its overwrite and the user's core
// settings into the runtime configuration the core is set up with: a YAML text and its MD5.

#include "common/data/json.h"
#include "models/generation.h"

#include <QCoroTask>
#include <QString>

namespace app {

struct RuntimeConfig {
    QString yaml;
    QString md5;

    bool operator==(const RuntimeConfig&) const = default;
};

// The generation in a short-lived worker of its own, on its own copy of the input. Shapes of the
// configuration that cannot be handled fail with FormatError; nothing partial is returned.
QCoro::Task<RuntimeConfig> makeRealProfileTask(MakeRealProfileState state);

// The generation itself, on the calling thread.
RuntimeConfig makeRealProfile(const MakeRealProfileState& state);
// The final configuration map, before encoding.
Json makeRealProfileMap(const MakeRealProfileState& state);

// Leaves out removed Shadowsocks nodes of every group and excludes the type from them.
Json filterProxyGroups(const Json& groups, const std::vector<QString>& removedNames);
// The "exclude-type" text with "ss" and "shadowsocks" added.
QString withSsExcluded(const Json& value);
void disableHostedHealthChecks(Json& config);
void disableHostedGroupHealthCheck(Json& group);

// The YAML text of a value as the core reads it; also the profile preview's encoding.
QString encodeRuntimeYaml(const Json& value);

} // namespace app
