#pragma once

// The names a custom overwrite may refer to for one profile, and one validity flag per kind of
// reference and per value under test, so that each row of an editor is redrawn only when its own
// flag changes.

#include "models/clash_config.h"
#include "models/state.h"
#include "providers/provider.h"

namespace app {

// The proxies, providers and sub-rules of the profile's parsed configuration (its last data
// while it loads again or after a failure, nothing before) and its custom groups.
extern const ProviderFamily<CustomOverwriteDate, int64_t> customOverwriteDateProvider;
// (profile id, target): the target is a rule target of the profile.
extern const ProviderFamily<bool, VM2<int64_t, std::optional<QString>>>
    customOverwriteTargetIsValidProvider;
// (profile id, provider name): the profile's configuration has that proxy provider.
extern const ProviderFamily<bool, VM2<int64_t, std::optional<QString>>>
    customOverwriteProxyProviderIsValidProvider;
// (profile id, provider names): every one is a proxy provider of the profile.
extern const ProviderFamily<bool, VM2<int64_t, QStringList>> customOverwriteUseIsValidProvider;
// (profile id, names): every one is a rule target of the profile.
extern const ProviderFamily<bool, VM2<int64_t, QStringList>> customOverwriteProxiesIsValidProvider;
// (profile id, group): its proxies are rule targets and its providers proxy providers.
extern const ProviderFamily<bool, VM2<int64_t, ProxyGroup>> customOverwriteGroupIsValidProvider;

} // namespace app
