#pragma once

// The client's top-level pages and where each is offered: the sidebar rail (laptop and desktop
// views), the bottom bar of the mobile view and the more list of the tools page. Pure data; the
// navigation providers feed it the current flags and the screens map each label to its page.

#include "models/common.h"
#include "models/enum/enums.h"

#include <vector>

namespace app {

struct NavigationFlags {
    // The current proxy-group list is not empty (before start-up: the profile list).
    bool hasProxies = false;
    // The logs setting is on.
    bool openLogs = false;
    // The hosted edition's site configuration is enabled.
    bool hosted = false;
};

class Navigation {
public:
    // The nine items in their fixed order, each with the places it is offered in.
    static std::vector<NavigationItem> getItems(const NavigationFlags& flags);
    // The items of a view: those offered in the mobile bar for the mobile view, those of the
    // rail for the others; order kept.
    static std::vector<NavigationItem> itemsOfView(const std::vector<NavigationItem>& items,
                                                   ViewMode viewMode);
    // The more list of the tools page: in the mobile view every item offered there, in the
    // others only those the rail does not already offer.
    static std::vector<NavigationItem> moreItems(const std::vector<NavigationItem>& items,
                                                 ViewMode viewMode);
};

} // namespace app
