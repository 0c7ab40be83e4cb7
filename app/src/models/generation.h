#pragma once

// Bundles of data handed between stages that run apart: the inputs of one profile's core set-up,
// the complete input of the runtime-configuration generation (run in a background worker), and
// what a migration, a conversion of old data or an unpacked backup produces.

#include "models/clash_config.h"
#include "models/core_settings.h"
#include "models/enum/enums.h"
#include "models/profile.h"
#include "models/rule.h"
#include "models/script.h"
#include "models/values.h"

#include <QString>
#include <optional>
#include <vector>

namespace app {

// Everything a core set-up of one profile depends on.
struct SetupState {
    std::optional<int64_t> profileId;
    // Milliseconds since the epoch of the profile's last update.
    std::optional<int64_t> profileLastUpdateDate;
    OverwriteType overwriteType = OverwriteType::standard;
    std::vector<Rule> rules;             // custom overwrite only
    std::vector<ProxyGroup> proxyGroups; // custom overwrite only
    std::vector<Rule> addedRules;        // standard overwrite only
    std::optional<Script> script;        // script overwrite only
    bool overrideDns = false;
    Dns dns;

    bool operator==(const SetupState&) const = default;
};

APP_RECORD(SetupState, APP_FIELD(profileId), APP_FIELD(profileLastUpdateDate),
           APP_FIELD(overwriteType), APP_FIELD(rules), APP_FIELD(proxyGroups),
           APP_FIELD(addedRules), APP_FIELD(script), APP_FIELD(overrideDns), APP_FIELD(dns))

// The input of one runtime-configuration generation; plain data for a background worker.
struct MakeRealProfileState {
    QString profilesPath;
    int64_t profileId = 0;
    // The profile's configuration as the core parsed it (after its script, if any).
    JsonContent rawConfig = Json::object();
    PatchClashConfig realPatchConfig;
    bool overrideDns = false;
    bool appendSystemDns = false;
    std::vector<ProxyGroup> proxyGroups;
    std::vector<Rule> rules;
    std::vector<Rule> addedRules;
    QString defaultUA;
    bool removeSsNodes = false;
    bool hostedManualHealthChecks = false;
    // The landing-proxy configuration to inject; null when none applies.
    JsonContent landingProxy;
    // The per-install secret that the core's external controller asks for while it is open.
    QString externalControllerSecret;

    bool operator==(const MakeRealProfileState&) const = default;
};

APP_RECORD(MakeRealProfileState, APP_FIELD(profilesPath), APP_FIELD(profileId),
           APP_FIELD(rawConfig), APP_FIELD(realPatchConfig), APP_FIELD(overrideDns),
           APP_FIELD(appendSystemDns), APP_FIELD(proxyGroups), APP_FIELD(rules),
           APP_FIELD(addedRules), APP_FIELD(defaultUA), APP_FIELD(removeSsNodes),
           APP_FIELD(hostedManualHealthChecks), APP_FIELD(landingProxy),
           APP_FIELD(externalControllerSecret))

// Settings (as the map Config writes, possibly with further keys) and database rows produced by
// a migration, a conversion of old data or an unpacked backup.
struct MigrationData {
    // The settings document as a map; null when there is none.
    JsonContent configMap;
    std::vector<Rule> rules;
    std::vector<Script> scripts;
    std::vector<Profile> profiles;
    std::vector<ProfileRuleLink> links;
    std::vector<ProxyGroup> proxyGroups;

    bool operator==(const MigrationData&) const = default;
};

APP_RECORD(MigrationData, APP_FIELD(configMap), APP_FIELD(rules), APP_FIELD(scripts),
           APP_FIELD(profiles), APP_FIELD(links), APP_FIELD(proxyGroups))

} // namespace app
