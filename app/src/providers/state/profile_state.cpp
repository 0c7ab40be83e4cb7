/*
 * Gathers what an apply and the running core need, and answers the profile lookups of the screens.
 * The providers collect their inputs through Ref synchronously; the two asynchronous ones then
 * hand plain values and pointers to a coroutine, which reads the database or asks the core and
 * never touches Ref. The lookups of one profile go through profileWithId, so a missing id gives an
 * empty optional, which each caller turns into its own default.
 */
#include "providers/state/profile_state.h"

#include "core/core_controller.h"
#include "hosted/site/hosted_config_runtime.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/database/profiles.h"
#include "providers/state/layout.h"

#include <cmath>

namespace app {

namespace {

// The database rows of the profile's overwrite, each query run once.
QCoro::Task<SetupState> readSetupState(Database* db, SetupState state,
                                       std::optional<int64_t> scriptId) {
    // Without a profile there are no rows to look up, so the state goes back with just the
    // settings the caller filled in. The state is taken by value because the coroutine can suspend
    // after its caller has returned; db is a plain pointer and must outlive the task.
    if (!state.profileId) {
        co_return state;
    }
    const int64_t id = *state.profileId;
    // Only the rows of the active overwrite type are loaded; the fields of the other types keep
    // their initial values.
    switch (state.overwriteType) {
    case OverwriteType::standard: {
        // The query is a named local, so it stays alive in the coroutine frame until its rows have
        // arrived. The other branches follow the same pattern.
        const auto query = db->rulesDao().queryAddedRules(id);
        auto rules = query.get();
        state.addedRules = co_await std::move(rules);
        break;
    }
    case OverwriteType::script:
        // A script overwrite with no script chosen is valid and leaves the script field as it was.
        if (scriptId) {
            const auto query = db->scriptsDao().get(*scriptId);
            auto script = query.get();
            state.script = co_await std::move(script);
        }
        break;
    case OverwriteType::custom: {
        const auto rulesQuery = db->rulesDao().queryProfileCustomRules(id);
        auto rules = rulesQuery.get();
        state.rules = co_await std::move(rules);
        const auto groupsQuery = db->proxyGroupsDao().query(id);
        auto groups = groupsQuery.get();
        state.proxyGroups = co_await std::move(groups);
        break;
    }
    }
    co_return state;
}

QCoro::Task<ClashConfig> parseProfile(CoreController* core, int64_t profileId) {
    auto answer = core->getConfig(profileId);
    Json json = co_await std::move(answer);
    // Only an object has keys to remove; an answer of another kind goes to the record conversion
    // as it is.
    if (json.is_object()) {
        json.erase("proxyTypeMap"); // made afresh below
    }
    co_return recordFromJson<ClashConfig>(json).withProxyTypeMap();
}

const Profile* findProfile(const std::vector<Profile>& profiles, std::optional<int64_t> id) {
    return getProfile(profiles, id);
}

std::optional<Profile> profileWithId(Ref& ref, std::optional<int64_t> id) {
    // The lookup yields a pointer, so the selector copies the profile out and the result does not
    // depend on the list staying in place. A change to another profile in the list gives an equal
    // copy.
    return ref.select(profilesProvider,
                      [id](const std::vector<Profile>& profiles) -> std::optional<Profile> {
                          const Profile* found = findProfile(profiles, id);
                          return found ? std::optional(*found) : std::nullopt;
                      });
}

} // namespace

const Provider<CoreController*>
    coreControllerProvider("coreControllerProvider", [](Ref&) -> CoreController* {
        throw StateError(QStringLiteral("The core controller is not set"));
    });

const AsyncProviderFamily<SetupState, std::optional<int64_t>> setupStateProvider(
    "setupStateProvider",
    [](Ref& ref, const std::optional<int64_t>& id) {
        const std::optional<Profile> profile = ref.watch(profileProvider(id));
        SetupState state;
        state.profileId = id;
        // An id that matches no profile still stays in the state, so readSetupState runs its
        // queries for that id under the initial overwrite type.
        if (profile) {
            state.overwriteType = profile->overwriteType;
            // An invalid date has no meaningful millisecond value, so it is treated like a missing
            // one.
            if (profile->lastUpdateDate && profile->lastUpdateDate->isValid()) {
                state.profileLastUpdateDate = profile->lastUpdateDate->toMSecsSinceEpoch();
            }
        }
        state.dns =
            ref.select(patchClashConfigProvider, [](const PatchClashConfig& c) { return c.dns; });
        state.overrideDns = ref.watch(overrideDnsProvider);
        // Everything that should trigger a new computation has been watched by now. The database
        // is only read, so it does not act as a trigger.
        return readSetupState(ref.read(databaseProvider), std::move(state),
                              profile ? profile->scriptId : std::nullopt);
    },
    true);

const Provider<UpdateParams> updateParamsProvider(
    "updateParamsProvider",
    [](Ref& ref) {
        const RouteMode routeMode =
            ref.select(networkSettingProvider, [](const NetworkProps& p) { return p.routeMode; });
        return ref.select(patchClashConfigProvider, [routeMode](const PatchClashConfig& settings) {
            // The tun settings depend on the route mode, which lives in another provider; it is
            // watched outside and captured, so a change of either source gives new parameters.
            UpdateParams params = UpdateParams::from(settings, settings.tun.getRealTun(routeMode));
            // These two lines replace what from() took over. With ipv6 off and tun on the core
            // still gets ipv6 on, and an enabled hosted site turns unified delay on whatever the
            // user's setting says.
            params.ipv6 = settings.ipv6 || settings.tun.enable;
            params.unifiedDelay = hostedConfig().site().enabled || settings.unifiedDelay;
            return params;
        });
    },
    true);

const Provider<std::optional<Profile>> currentProfileProvider(
    "currentProfileProvider",
    [](Ref& ref) { return profileWithId(ref, ref.watch(currentProfileIdProvider)); }, true);

const ProviderFamily<std::optional<Profile>, std::optional<int64_t>> profileProvider(
    "profileProvider",
    [](Ref& ref, const std::optional<int64_t>& id) { return profileWithId(ref, id); }, true);

int64_t profileColumnsForWidth(double contentWidth) {
    // Written as a negation so that NaN, for which every comparison is false, ends up here too and
    // never reaches the conversion to an integer.
    if (!(contentWidth > 0)) {
        return 1;
    }
    // A width of 900 gives 3.21 and so 3 columns; 200 gives 0, which is raised to 1.
    return std::max<int64_t>(1, int64_t(std::floor(contentWidth / 280)));
}

const Provider<ProfilesState> profilesStateProvider(
    "profilesStateProvider",
    [](Ref& ref) {
        ProfilesState state;
        state.currentProfileId = ref.watch(currentProfileIdProvider);
        state.profiles = ref.watch(profilesProvider);
        // Selecting the count instead of the width keeps a resize from 900 to 1000 pixels, 3
        // columns both times, from rebuilding the list.
        state.columns = ref.select(contentWidthProvider, profileColumnsForWidth);
        return state;
    },
    true);

const ProviderFamily<OverwriteType, std::optional<int64_t>> overwriteTypeProvider(
    "overwriteTypeProvider",
    [](Ref& ref, const std::optional<int64_t>& id) {
        return ref.select(profileProvider(id), [](const std::optional<Profile>& profile) {
            // A missing profile counts as standard, so callers need no case for it.
            return profile ? profile->overwriteType : OverwriteType::standard;
        });
    },
    true);

const AsyncProviderFamily<ClashConfig, int64_t> clashConfigProvider(
    "clashConfigProvider",
    [](Ref& ref, const int64_t& id) {
        // A profile update rewrites its file: parse it again.
        ref.select(profileProvider(id), [](const std::optional<Profile>& profile) {
            // Only the date is compared, so other changes to the profile, such as another current
            // group, do not cause a new parse. The selected value is not used; the call is there
            // for the dependency.
            return profile ? profile->lastUpdateDate : std::nullopt;
        });
        return parseProfile(ref.read(coreControllerProvider), id);
    },
    true);

const Provider<VM3<bool, int64_t, ProxiesSortType>> needUpdateGroupsProvider(
    "needUpdateGroupsProvider",
    [](Ref& ref) {
        // The page is reduced to a yes or no, so moving between two other pages leaves the triple
        // equal and asks for no reload.
        const bool onProxies = ref.select(
            currentPageLabelProvider, [](PageLabel page) { return page == PageLabel::proxies; });
        const int64_t sortNum = ref.watch(sortNumProvider);
        const ProxiesSortType sortType = ref.select(
            proxiesStyleSettingProvider, [](const ProxiesStyleProps& p) { return p.sortType; });
        return VM3<bool, int64_t, ProxiesSortType>{onProxies, sortNum, sortType};
    },
    true);

ProxyGroup ProxyGroupProvider::build(Ref&) {
    throw StateError(QStringLiteral("Initialization proxyGroupProvider error"));
}

Rule RuleProvider::build(Ref&) {
    throw StateError(QStringLiteral("Initialization RuleProvider error"));
}

const NotifierProvider<ProxyGroupProvider> proxyGroupProvider("proxyGroupProvider", true);
const NotifierProvider<RuleProvider> ruleProvider("ruleProvider", true);
// Unlike its neighbours it is not auto-disposed, so the marks outlast the moments when no card is
// watching them.
const NotifierProvider<UnreadableProfiles> unreadableProfilesProvider("unreadableProfilesProvider");

} // namespace app
