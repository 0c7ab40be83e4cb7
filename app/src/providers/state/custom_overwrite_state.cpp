/*
 * Collects the names that a profile's overwrite may refer to and checks references against them.
 * Configuration and custom groups flow into customOverwriteDateProvider, and each validity
 * provider selects a single bool from its result by a membership test. A missing single name is
 * invalid, whereas a missing list is valid because it refers to nothing.
 */
#include "providers/state/custom_overwrite_state.h"

#include "providers/database/overwrite_lists.h"
#include "providers/state/profile_state.h"

namespace app {

namespace {

// An absent list passes, and so does an empty one, as all_of is true over no elements. With a set
// of only A, the list A, B fails because of B.
bool allIn(const std::optional<QStringList>& names, const OrderedSet<QString>& set) {
    if (!names) {
        return true;
    }
    return std::all_of(names->begin(), names->end(),
                       [&set](const QString& name) { return set.contains(name); });
}

// The flag fn computes from the profile's reference data; told only when the flag changes.
template <class Fn>
bool referenceFlag(Ref& ref, int64_t profileId, Fn fn) {
    // The selector is kept beyond this call to test later data, so the callers capture names by
    // copy and not by reference to their argument.
    return ref.select(customOverwriteDateProvider(profileId), std::move(fn));
}

} // namespace

const ProviderFamily<CustomOverwriteDate, int64_t> customOverwriteDateProvider(
    "customOverwriteDateProvider",
    [](Ref& ref, const int64_t& id) {
        const std::optional<ClashConfig> parsed =
            ref.select(clashConfigProvider(id),
                       [](const AsyncValue<ClashConfig>& config) -> std::optional<ClashConfig> {
                           // Tests for data alone, so a configuration that is reloading or has
                           // failed still counts while it holds its last data.
                           if (!config.data) {
                               return std::nullopt;
                           }
                           // Copies just the three lists that matter and leaves the rest at their
                           // defaults. A change elsewhere in the configuration then compares equal
                           // and does not rebuild the names.
                           ClashConfig lists;
                           lists.proxies = config.data->proxies;
                           lists.subRules = config.data->subRules;
                           lists.proxyProviders = config.data->proxyProviders;
                           return lists;
                       });
        const auto groups = ref.select(
            proxyGroupsProvider(id), [](const AsyncValue<std::vector<ProxyGroup>>& list) {
                // Groups not loaded yet count as none, so the result is first built without them
                // and again once they arrive.
                return list.data ? *list.data : std::vector<ProxyGroup>();
            });
        // A null pointer stands for no configuration so far, as distinct from one with empty
        // lists. It points to a local, so it is valid only during the call.
        return CustomOverwriteDate::build(parsed ? &*parsed : nullptr, groups);
    },
    true);

const ProviderFamily<bool, VM2<int64_t, std::optional<QString>>>
    customOverwriteTargetIsValidProvider(
        "customOverwriteTargetIsValidProvider",
        [](Ref& ref, const VM2<int64_t, std::optional<QString>>& arg) {
            return referenceFlag(ref, arg.a, [name = arg.b](const CustomOverwriteDate& data) {
                // The name is tested before it is dereferenced, so an absent target gives false.
                return name && data.ruleTargets.contains(*name);
            });
        },
        true);

const ProviderFamily<bool, VM2<int64_t, std::optional<QString>>>
    customOverwriteProxyProviderIsValidProvider(
        "customOverwriteProxyProviderIsValidProvider",
        [](Ref& ref, const VM2<int64_t, std::optional<QString>>& arg) {
            return referenceFlag(ref, arg.a, [name = arg.b](const CustomOverwriteDate& data) {
                return name && data.proxyProviders.contains(*name);
            });
        },
        true);

const ProviderFamily<bool, VM2<int64_t, QStringList>> customOverwriteUseIsValidProvider(
    "customOverwriteUseIsValidProvider",
    [](Ref& ref, const VM2<int64_t, QStringList>& arg) {
        return referenceFlag(ref, arg.a, [names = arg.b](const CustomOverwriteDate& data) {
            return allIn(names, data.proxyProviders);
        });
    },
    true);

const ProviderFamily<bool, VM2<int64_t, QStringList>> customOverwriteProxiesIsValidProvider(
    "customOverwriteProxiesIsValidProvider",
    [](Ref& ref, const VM2<int64_t, QStringList>& arg) {
        return referenceFlag(ref, arg.a, [names = arg.b](const CustomOverwriteDate& data) {
            return allIn(names, data.ruleTargets);
        });
    },
    true);

const ProviderFamily<bool, VM2<int64_t, ProxyGroup>> customOverwriteGroupIsValidProvider(
    "customOverwriteGroupIsValidProvider",
    [](Ref& ref, const VM2<int64_t, ProxyGroup>& arg) {
        return referenceFlag(
            ref, arg.a,
            [proxies = arg.b.proxies, use = arg.b.use](const CustomOverwriteDate& data) {
                // A group without either list is valid; otherwise one unknown name in either is
                // enough to fail it.
                return allIn(proxies, data.ruleTargets) && allIn(use, data.proxyProviders);
            });
    },
    true);

} // namespace app
