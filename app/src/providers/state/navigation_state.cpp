#include "providers/state/navigation_state.h"

#include "hosted/node_visibility.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/state/layout.h"
#include "providers/state/proxies_state.h"

#include <algorithm>

namespace app {

namespace {

using Modes = std::vector<NavigationItemMode>;

NavigationItem item(const char* icon, PageLabel label, const char* description, bool keep,
                    Modes modes) {
    return {QString::fromLatin1(icon), label,
            description ? std::optional(QString::fromLatin1(description)) : std::nullopt, keep,
            std::move(modes)};
}

bool offeredIn(const NavigationItem& item, NavigationItemMode mode) {
    return std::find(item.modes.begin(), item.modes.end(), mode) != item.modes.end();
}

} // namespace

std::vector<NavigationItem> navigationItems(bool proxies, bool openLogs, bool hosted) {
    using enum NavigationItemMode;
    const Modes main{mobile, desktop};
    return {
        item("dashboard", PageLabel::dashboard, nullptr, false, main),
        item("account_circle", PageLabel::account, nullptr, true, hosted ? main : Modes{}),
        item("article", PageLabel::proxies, nullptr, true, proxies ? main : Modes{}),
        item("folder", PageLabel::profiles, nullptr, true, hosted ? Modes{more} : main),
        item("timeline", PageLabel::requests, "requestsDesc", true, {desktop, more}),
        item("ballot", PageLabel::connections, "connectionsDesc", true, {desktop, more}),
        item("storage", PageLabel::resources, "resourcesDesc", true, {more}),
        item("adb", PageLabel::logs, "logsDesc", true, openLogs ? Modes{desktop, more} : Modes{}),
        item("construction", PageLabel::tools, nullptr, true, {desktop, mobile}),
    };
}

std::vector<NavigationItem> itemsForViewMode(const std::vector<NavigationItem>& items,
                                             ViewMode viewMode) {
    const NavigationItemMode wanted =
        viewMode == ViewMode::mobile ? NavigationItemMode::mobile : NavigationItemMode::desktop;
    std::vector<NavigationItem> kept;
    std::copy_if(items.begin(), items.end(), std::back_inserter(kept),
                 [wanted](const NavigationItem& i) { return offeredIn(i, wanted); });
    return kept;
}

std::vector<NavigationItem> moreListItems(const std::vector<NavigationItem>& items,
                                          ViewMode viewMode) {
    std::vector<NavigationItem> kept;
    std::copy_if(
        items.begin(), items.end(), std::back_inserter(kept), [viewMode](const NavigationItem& i) {
            return offeredIn(i, NavigationItemMode::more) &&
                   (viewMode == ViewMode::mobile || !offeredIn(i, NavigationItemMode::desktop));
        });
    return kept;
}

const Provider<NavigationItemsState> navigationItemsStateProvider(
    "navigationItemsStateProvider",
    [](Ref& ref) {
        const bool openLogs =
            ref.select(appSettingProvider, [](const AppSettingProps& p) { return p.openLogs; });
        const bool hasProfiles = ref.select(
            profilesProvider, [](const std::vector<Profile>& list) { return !list.empty(); });
        const bool hasGroups = ref.select(currentGroupsStateProvider,
                                          [](const GroupsState& s) { return !s.value.empty(); });
        const bool proxies = ref.watch(initProvider) ? hasGroups : hasProfiles;
        return NavigationItemsState{
            navigationItems(proxies, openLogs, currentHostedVisibilitySwitches().hostedEnabled)};
    },
    true);

const Provider<NavigationItemsState> currentNavigationItemsStateProvider(
    "currentNavigationItemsStateProvider",
    [](Ref& ref) {
        const auto& items = ref.watch(navigationItemsStateProvider).value;
        return NavigationItemsState{itemsForViewMode(items, ref.watch(viewModeProvider))};
    },
    true);

const Provider<NavigationState> navigationStateProvider(
    "navigationStateProvider",
    [](Ref& ref) {
        const PageLabel page = ref.watch(currentPageLabelProvider);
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
        auto items =
            ref.select(navigationItemsStateProvider, [viewMode](const NavigationItemsState& state) {
                return moreListItems(state.value, viewMode);
            });
        return MoreToolsSelectorState{std::move(items)};
    },
    true);

} // namespace app
