#pragma once

// Puts the current profile (or a given one) into the core: builds its final configuration with
// the settings, hands it over in stages with rollback, publishes the groups, and when the core
// cannot list a chosen profile's proxies makes the profile it runs current again. Applications
// run one at a time under the setup's profile-apply lock, after the TUN wish is authorised.

#include "controller/execution_marks.h"
#include "models/core_settings.h"
#include "models/generation.h"
#include "models/profile.h"
#include "models/state.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace app {

class ProviderContainer;
class SetupCoreOps;
class SetupEnvironment;
struct SetupLocks;
class TunAuthorization;

// What applyProfile is asked to do.
struct ApplyProfileOptions {
    bool force = false;
    // Runs inside the hand-over after the core accepted the configuration and "config.yaml" was
    // written, before the groups are published (a start's listener).
    std::function<QCoro::Task<void>()> preloadInvoke;
    bool rethrowErrors = false;
    bool silence = false;
    // Applies this profile instead of the current one.
    std::optional<Profile> profileOverride;
    // The refreshed configuration must yield at least one proxy group.
    bool requireProxyGroups = false;
};

// The final configuration of a profile and its MD5; both empty without a profile id.
struct BuiltProfile {
    QString text;
    QString md5;
    // Old key names the profile holds, which the core no longer reads.
    QStringList legacyKeys;
    bool operator==(const BuiltProfile&) const = default;
};

class ProfileApplier {
public:
    virtual ~ProfileApplier() = default;

    // Authorises the TUN wish, then applies under the profile-apply lock.
    virtual QCoro::Task<void> applyProfile(ApplyProfileOptions options = {},
                                           ExecutionMarks marks = {}) = 0;
    // The caller holds the profile-apply lock.
    virtual QCoro::Task<void> applyProfileUnlocked(ApplyProfileOptions options,
                                                   ExecutionMarks marks = {}) = 0;
    // The final configuration of a profile state with the given settings.
    virtual QCoro::Task<BuiltProfile> getProfile(PatchClashConfig patch, SetupState setupState) = 0;
    // The final configuration of a profile for preview; "" and a notification on any error.
    virtual QCoro::Task<QString> getProfileWithId(int64_t id) = 0;
    // A quiet apply 600 ms after the last call, not forced.
    virtual void applyProfileDebounce() = 0;
    // Drops a pending debounced apply (a hosted sync applies by itself).
    virtual void cancelApplyProfileDebounce() = 0;
    // An apply with all defaults on the next loop turn.
    virtual void autoApplyProfile() = 0;
    // An apply without a caller to hear of its failure: run guarded, a profile that does not
    // build is the user's to know.
    virtual void applyUnawaited(ApplyProfileOptions options) = 0;
    // The hosted profile again after the network came back; errors reach the caller.
    virtual QCoro::Task<void>
    reapplyHostedProfileAfterNetworkRecovery(ExecutionMarks marks = {}) = 0;
    // A change of the current profile: clears per-profile run-time data and applies it.
    virtual void fullSetup() = 0;
    // The next full setup of this profile is skipped (its configuration runs already).
    virtual void skipFullSetupOnce(int64_t profileId) = 0;
    virtual std::optional<int64_t> skippedFullSetupProfileId() const = 0;
};

// The parts must outlive it.
std::unique_ptr<ProfileApplier> makeProfileApplier(ProviderContainer& container,
                                                   SetupEnvironment& environment, SetupCoreOps& ops,
                                                   SetupLocks& locks, TunAuthorization& tun);

} // namespace app
