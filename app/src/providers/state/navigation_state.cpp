/*
 * Derives the navigation of the shells from settings, data and window size. The full table of
 * items is computed first from the flags; the items of the current view, and from them the shell's
 * state, are built on it, and the more list filters the same table separately. Sources are mostly
 * narrowed with select, so that a change to an unrelated setting does not recompute the pages.
 */
#include "providers/state/navigation_state.h"

#include "hosted/subscription/node_visibility.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/state/layout.h"
#include "providers/state/navigation.h"
#include "providers/state/proxies_state.h"

#include <algorithm>

namespace app {

const Provider<NavigationItemsState> navigationItemsStateProvider(
    "navigationItemsStateProvider",
    [](Ref& ref) {
        const bool openLogs =
            ref.select(appSettingProvider, [](const AppSettingProps& p) { return p.openLogs; });
        const bool hasProfiles = ref.select(
            profilesProvider, [](const std::vector<Profile>& list) { return !list.empty(); });
        const bool hasGroups = ref.select(currentGroupsStateProvider,
                                          [](const GroupsState& s) { return !s.value.empty(); });
        // Both lists are reduced to whether they are empty, so a refresh that leaves a non-empty
        // list non-empty does not rebuild the items. The groups count only once initProvider is
        // true; until then a stored profile is enough to offer the proxies page.
        const bool proxies = ref.watch(initProvider) ? hasGroups : hasProfiles;
        return NavigationItemsState{
            Navigation::getItems({.hasProxies = proxies,
                                  .openLogs = openLogs,
                                  .hosted = currentHostedVisibilitySwitches().hostedEnabled})};
    },
    true);

const Provider<NavigationItemsState> currentNavigationItemsStateProvider(
    "currentNavigationItemsStateProvider",
    [](Ref& ref) {
        const auto& items = ref.watch(navigationItemsStateProvider).value;
        return NavigationItemsState{Navigation::itemsOfView(items, ref.watch(viewModeProvider))};
    },
    true);

const Provider<NavigationState> navigationStateProvider(
    "navigationStateProvider",
    [](Ref& ref) {
        const PageLabel page = ref.watch(currentPageLabelProvider);
        // This is the function's own object, so moving it into the state below leaves the watched
        // provider's value untouched.
        auto items = ref.watch(currentNavigationItemsStateProvider).value;
        const ViewMode viewMode = ref.watch(viewModeProvider);
        auto locale =
            ref.select(appSettingProvider, [](const AppSettingProps& p) { return p.locale; });
        return NavigationState::of(page, std::move(items), viewMode, std::move(locale));
    },
    true);

const Provider<DashboardState> dashboardStateProvider(
    "dashboardStateProvider",
    [](Ref& ref) {
        auto widgets = ref.select(appSettingProvider,
                                  [](const AppSettingProps& p) { return p.dashboardWidgets; });
        return DashboardState{std::move(widgets), ref.watch(contentWidthProvider)};
    },
    true);

const Provider<MoreToolsSelectorState> moreToolsSelectorStateProvider(
    "moreToolsSelectorStateProvider",
    [](Ref& ref) {
        const ViewMode viewMode = ref.watch(viewModeProvider);
        // The selector sees only the item state, so the view mode is watched outside and captured.
        // A change of view mode recomputes the provider and runs the filter again with the new
        // mode.
        auto items =
            ref.select(navigationItemsStateProvider, [viewMode](const NavigationItemsState& state) {
                return Navigation::moreItems(state.value, viewMode);
            });
        return MoreToolsSelectorState{std::move(items)};
    },
    true);

} // namespace app
