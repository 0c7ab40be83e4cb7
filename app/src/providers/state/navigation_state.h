#pragma once

// Which pages the shells offer and where: the navigation items that exist, those of the current
// view mode, the shell's navigation state, the dashboard's state and the More list of the tools
// page.

#include "models/common.h"
#include "models/state.h"
#include "providers/provider.h"

namespace app {

extern const Provider<NavigationItemsState> navigationItemsStateProvider;
extern const Provider<NavigationItemsState> currentNavigationItemsStateProvider;
extern const Provider<NavigationState> navigationStateProvider;
extern const Provider<DashboardState> dashboardStateProvider;
extern const Provider<MoreToolsSelectorState> moreToolsSelectorStateProvider;

} // namespace app
