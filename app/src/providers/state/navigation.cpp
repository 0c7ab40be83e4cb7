/*
 * Builds the table of pages with the places each one is offered in, and filters that table for a
 * view. Everything that depends on a flag is settled in getItems; itemsOfView and moreItems look
 * only at the modes stored there, so they run on its result and keep its order. No state is held
 * between calls.
 */
#include "providers/state/navigation.h"

#include <algorithm>

namespace app {

namespace {

using NavMode = NavigationItemMode;

bool offers(const NavigationItem& item, NavMode mode) {
    return std::find(item.modes.begin(), item.modes.end(), mode) != item.modes.end();
}

// A page whose condition fails gets no modes at all: its entry stays in the table, but neither
// filter below picks it up.
std::vector<NavMode> when(bool condition, std::vector<NavMode> modes) {
    return condition ? modes : std::vector<NavMode>{};
}

} // namespace

std::vector<NavigationItem> Navigation::getItems(const NavigationFlags& flags) {
    const auto item = [](const char* icon, PageLabel label, bool keep, std::vector<NavMode> modes,
                         std::optional<QString> description = std::nullopt) {
        return NavigationItem{QString::fromLatin1(icon), label, std::move(description), keep,
                              std::move(modes)};
    };
    // With hosted on, profiles carries the more mode alone, so it leaves both the rail and the
    // mobile bar and turns up in the more list of either view, while account takes a place in the
    // rail and the bar.
    return {
        item("space_dashboard", PageLabel::dashboard, false, {NavMode::mobile, NavMode::desktop}),
        item("account_circle", PageLabel::account, true,
             when(flags.hosted, {NavMode::mobile, NavMode::desktop})),
        item("article", PageLabel::proxies, true,
             when(flags.hasProxies, {NavMode::mobile, NavMode::desktop})),
        item("folder", PageLabel::profiles, true,
             flags.hosted ? std::vector<NavMode>{NavMode::more}
                          : std::vector<NavMode>{NavMode::mobile, NavMode::desktop}),
        item("view_timeline", PageLabel::requests, true, {NavMode::desktop, NavMode::more},
             QStringLiteral("requestsDesc")),
        item("ballot", PageLabel::connections, true, {NavMode::desktop, NavMode::more},
             QStringLiteral("connectionsDesc")),
        item("storage", PageLabel::resources, true, {NavMode::more},
             QStringLiteral("resourcesDesc")),
        item("adb", PageLabel::logs, true, when(flags.openLogs, {NavMode::desktop, NavMode::more}),
             QStringLiteral("logsDesc")),
        item("construction", PageLabel::tools, true, {NavMode::desktop, NavMode::mobile}),
    };
}

std::vector<NavigationItem> Navigation::itemsOfView(const std::vector<NavigationItem>& items,
                                                    ViewMode viewMode) {
    // Laptop and desktop share the rail, so there is no separate laptop mode.
    const NavMode mode = viewMode == ViewMode::mobile ? NavMode::mobile : NavMode::desktop;
    std::vector<NavigationItem> shown;
    std::copy_if(items.begin(), items.end(), std::back_inserter(shown),
                 [mode](const NavigationItem& item) { return offers(item, mode); });
    return shown;
}

std::vector<NavigationItem> Navigation::moreItems(const std::vector<NavigationItem>& items,
                                                  ViewMode viewMode) {
    const bool mobile = viewMode == ViewMode::mobile;
    std::vector<NavigationItem> more;
    std::copy_if(
        items.begin(), items.end(), std::back_inserter(more), [mobile](const NavigationItem& item) {
            // Requests has the modes desktop and more: the mobile view lists it here, the other
            // views drop it because their rail has it. Resources has more alone and is listed in
            // every view.
            return offers(item, NavMode::more) && (mobile || !offers(item, NavMode::desktop));
        });
    return more;
}

} // namespace app
