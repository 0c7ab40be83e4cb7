#pragma once

// The last step of a profile application: the final configuration is staged encrypted beside a
// rollback copy of the previous one, the core loads a private plaintext copy, the groups and
// providers are reloaded, and only then does the staged text become "config.yaml". Any failure
// puts the previous configuration back into the core and on disk and restores what the screens
// show. The caller holds the profile-apply lock.

#include "models/core.h"
#include "models/runtime.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <vector>

namespace app {

class AppPath;
class CoreController;
class SecureFileStore;

// What the hand-over reads and publishes of the application state above this layer.
struct ConfigHandOverHooks {
    // The groups from the core, selected as the applied profile's selection map says.
    std::function<QCoro::Task<std::vector<Group>>()> loadGroups;
    // Moves selections off hidden nodes; the groups to publish.
    std::function<QCoro::Task<std::vector<Group>>(std::vector<Group>)> reconcile;
    std::function<std::vector<Group>()> publishedGroups;
    std::function<std::vector<ExternalProvider>()> publishedProviders;
    std::function<void(std::vector<Group>)> publishGroups;
    std::function<void(std::vector<ExternalProvider>)> publishProviders;
    std::function<QString()> lastAppliedMd5;
    std::function<void(QString)> setLastAppliedMd5;
    // Asks the network check for a fresh look.
    std::function<void()> requestIpCheck;
};

struct ConfigHandOver {
    QString text; // the final configuration (YAML)
    QString md5;
    // The applied profile's selections and test URL; config-path is filled in here.
    SetupParams params;
    // The selections current before the apply, for re-sending the previous configuration.
    SetupParams rollbackParams;
    bool requireProxyGroups = false;
    // Runs after "config.yaml" was replaced (the start's listener).
    std::function<QCoro::Task<void>()> preloadInvoke;
};

QCoro::Task<void> performConfigHandOver(CoreController& core, SecureFileStore& files,
                                        const AppPath& paths, ConfigHandOver input,
                                        ConfigHandOverHooks hooks);

} // namespace app
