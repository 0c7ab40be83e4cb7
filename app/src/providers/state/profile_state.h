#pragma once

// What applying a profile and changing the running core need, and the small profile lookups of
// the profile and overwrite screens: a profile's setup state read from the database, the live
// core parameters, the current profile, a profile by id, the profile list with its column count,
// a profile's overwrite type, a profile's configuration as the core parses it, the trigger of a
// group reload, and the holders that the group and rule editor sheets override.

#include "models/clash_config.h"
#include "models/core.h"
#include "models/generation.h"
#include "models/profile.h"
#include "models/state.h"
#include "providers/async_provider.h"
#include "providers/provider.h"

#include <map>

namespace app {

class CoreController;

// The core's controller; start-up puts the process's one in place, and until then reading it
// fails.
extern const Provider<CoreController*> coreControllerProvider;

// Everything an apply of the profile merges besides its own file, read from the database once
// per computation (auto-dispose: an apply awaits it and computes it afresh each time).
extern const AsyncProviderFamily<SetupState, std::optional<int64_t>> setupStateProvider;
// The settings that reach the running core without a full apply.
extern const Provider<UpdateParams> updateParamsProvider;
extern const Provider<std::optional<Profile>> currentProfileProvider;
extern const ProviderFamily<std::optional<Profile>, std::optional<int64_t>> profileProvider;
// The profiles with the current id and one column per 280 pixels of content (at least one).
extern const Provider<ProfilesState> profilesStateProvider;
extern const ProviderFamily<OverwriteType, std::optional<int64_t>> overwriteTypeProvider;
// The profile as the core parses it, with the name-to-type map of its proxies and groups (a group
// wins over a proxy of the same name). Parsed again when the profile is updated.
extern const AsyncProviderFamily<ClashConfig, int64_t> clashConfigProvider;
// (on the proxies page, sort counter, sort type): a change asks for a group reload.
extern const Provider<VM3<bool, int64_t, ProxiesSortType>> needUpdateGroupsProvider;

// The group an editor sheet edits; usable only inside a scope that overrides it.
class ProxyGroupProvider final : public Notifier<ProxyGroup> {
protected:
    ProxyGroup build(Ref&) override;
};

// The rule an editor sheet edits; usable only inside a scope that overrides it.
class RuleProvider final : public Notifier<Rule> {
protected:
    Rule build(Ref&) override;
};

// The profiles whose file could not be read the last time it was read (cut short, zeroed, not
// YAML, or encrypted with a key the client no longer has), each with the reader's message, so
// that their cards say so; a reading that succeeds takes a profile off. Nothing is deleted for it.
class UnreadableProfiles final : public Notifier<std::map<int64_t, QString>> {
public:
    void mark(int64_t id, std::optional<QString> cause) {
        update([id, &cause](std::map<int64_t, QString> causes) {
            if (cause) {
                causes[id] = *cause;
            } else {
                causes.erase(id);
            }
            return causes;
        });
    }

protected:
    std::map<int64_t, QString> build(Ref&) override { return {}; }
};

extern const NotifierProvider<ProxyGroupProvider> proxyGroupProvider;
extern const NotifierProvider<RuleProvider> ruleProvider;
extern const NotifierProvider<UnreadableProfiles> unreadableProfilesProvider;

// The number of profile columns for a content width; 1 for a width below 280, negative or not
// a number.
int64_t profileColumnsForWidth(double contentWidth);

} // namespace app
