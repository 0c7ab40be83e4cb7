/*
 * Decides from a bottom-first list of routes which one a back request closes and how each is
 * drawn. StackRules takes the QML items, factsOf copies their properties into plain RouteFacts on
 * each call, and the free functions work on those alone. Nothing is remembered between calls.
 */
#include "kit/page_stack_rules.h"

#include <QVariantMap>

namespace app::kit {

namespace {

std::vector<RouteFacts> factsOf(const QVariantList& routes) {
    std::vector<RouteFacts> facts;
    facts.reserve(size_t(routes.size()));
    for (const QVariant& value : routes) {
        const QObject* route = value.value<QObject*>();
        if (!route) {
            // An entry without an object still takes a place, so that indices match the caller's
            // list; its defaults make it an open page at progress 0.
            facts.push_back({});
            continue;
        }
        facts.push_back({route->property("kind").toString() == QLatin1String("page"),
                         route->property("closing").toBool(),
                         route->property("progress").toDouble(),
                         route->property("transition").toString()});
    }
    return facts;
}

// Closing pages are left out: with two pages, the upper one closing, the count is 1 and the lower
// one must stay.
int openPages(const std::vector<RouteFacts>& routes) {
    int count = 0;
    for (const RouteFacts& route : routes) {
        count += route.page && !route.closing ? 1 : 0;
    }
    return count;
}

} // namespace

int topOpenRoute(const std::vector<RouteFacts>& routes) {
    for (int i = int(routes.size()) - 1; i >= 0; --i) {
        if (!routes[size_t(i)].closing) {
            return i;
        }
    }
    return -1;
}

bool mayClose(const std::vector<RouteFacts>& routes, int index) {
    // The range check also catches the -1 that topOpenRoute gives when no route is open.
    if (index < 0 || size_t(index) >= routes.size() || routes[size_t(index)].closing) {
        return false;
    }
    return !routes[size_t(index)].page || openPages(routes) > 1;
}

bool canPopRoute(const std::vector<RouteFacts>& routes) {
    return mayClose(routes, topOpenRoute(routes));
}

std::vector<RouteLook> routeLooks(const std::vector<RouteFacts>& routes) {
    std::vector<RouteLook> looks(routes.size());
    bool covered = false;
    const RouteFacts* above = nullptr;
    // Top down, because a route's look depends on what lies above it.
    for (int i = int(routes.size()) - 1; i >= 0; --i) {
        const RouteFacts& route = routes[size_t(i)];
        RouteLook& look = looks[size_t(i)];
        // Set before this route can cover anything: a full page hides those below, not itself.
        look.visible = !covered;
        if (route.page) {
            // Layers never become `above`, so a dialog between two pages doesn't stop the lower
            // one moving. A sharedAxis page at 0.4 gives the page below 0.4.
            const bool moving = above && (above->transition == QLatin1String("sharedAxis") ||
                                          above->transition == QLatin1String("fadeAndSlide"));
            look.secondaryProgress = moving ? above->progress : 0;
            look.secondaryTransition = moving ? above->transition : QString();
            above = &route;
            // A closing page stops covering at once, even at progress 1, so the page below is
            // drawn before it is uncovered.
            if (route.progress >= 1 && !route.closing) {
                covered = true;
            }
        }
    }
    return looks;
}

int StackRules::topOpen(const QVariantList& routes) {
    return topOpenRoute(factsOf(routes));
}

bool StackRules::mayClose(const QVariantList& routes, int index) {
    // Qualified, since the member of the same name hides the free function here.
    return kit::mayClose(factsOf(routes), index);
}

bool StackRules::canPop(const QVariantList& routes) {
    return canPopRoute(factsOf(routes));
}

QVariantList StackRules::looks(const QVariantList& routes) {
    QVariantList list;
    for (const RouteLook& look : routeLooks(factsOf(routes))) {
        list.append(QVariantMap{{QStringLiteral("visible"), look.visible},
                                {QStringLiteral("secondaryProgress"), look.secondaryProgress},
                                {QStringLiteral("secondaryTransition"), look.secondaryTransition}});
    }
    return list;
}

} // namespace app::kit
