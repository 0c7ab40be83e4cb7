#pragma once

// Which pages the shells offer and where: the navigation items that exist, those of the current
// view mode, the shell's navigation state, the dashboard's state and the More list of the tools
// page.

#include "models/common.h"
#include "models/state.h"
#include "providers/provider.h"

namespace app {

// The nine destinations in their fixed order, with the modes each is offered in. Icons are names
// of the Material icon font; the screens map labels to pages.
std::vector<NavigationItem> navigationItems(bool proxies, bool openLogs, bool hosted);
// The items of the bottom bar (mobile) or of the side bar (laptop, desktop).
std::vector<NavigationItem> itemsForViewMode(const std::vector<NavigationItem>& items,
                                             ViewMode viewMode);
// The items of the tools page's More list: those offered there and not in the side bar, or in
// the mobile view mode all offered there.
std::vector<NavigationItem> moreListItems(const std::vector<NavigationItem>& items,
                                          ViewMode viewMode);

extern const Provider<NavigationItemsState> navigationItemsStateProvider;
extern const Provider<NavigationItemsState> currentNavigationItemsStateProvider;
extern const Provider<NavigationState> navigationStateProvider;
extern const Provider<DashboardState> dashboardStateProvider;
extern const Provider<MoreToolsSelectorState> moreToolsSelectorStateProvider;

} // namespace app
