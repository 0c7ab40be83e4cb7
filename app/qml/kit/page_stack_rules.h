#pragma once

// The page stack's rules, free of any item: which route a back request reaches, whether a route
// may close (the first page stays), and which routes are drawn and how a page under a sliding one
// moves. PageStack.qml asks StackRules with its route items.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace app::kit {

// What the rules read of a route.
struct RouteFacts {
    bool page = true; // a full page, else a layer (dialog, menu, sheet)
    bool closing = false;
    double progress = 0; // 0 hidden, 1 fully shown
    // The transition it came in with ("sharedAxis" and "fadeAndSlide" move the page below).
    QString transition;
};

struct RouteLook {
    bool visible = true;
    // The progress of the page above when that one moves the page below, else 0.
    double secondaryProgress = 0;
    // That page's transition, which says how this one moves; empty when it stays.
    QString secondaryTransition;
    bool operator==(const RouteLook&) const = default;
};

// The topmost route that is not closing; -1 when there is none.
int topOpenRoute(const std::vector<RouteFacts>& routes);
// A layer may always close; a page unless it is the last page not closing.
bool mayClose(const std::vector<RouteFacts>& routes, int index);
// Whether a back request would close something.
bool canPopRoute(const std::vector<RouteFacts>& routes);
// Routes under a page that is fully shown and not closing are not drawn.
std::vector<RouteLook> routeLooks(const std::vector<RouteFacts>& routes);

class StackRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // routes: the stack's route items, bottom first (kind, closing, progress, transition).
    Q_INVOKABLE static int topOpen(const QVariantList& routes);
    Q_INVOKABLE static bool mayClose(const QVariantList& routes, int index);
    Q_INVOKABLE static bool canPop(const QVariantList& routes);
    // Per route: {visible, secondaryProgress, secondaryTransition}.
    Q_INVOKABLE static QVariantList looks(const QVariantList& routes);
};

} // namespace app::kit
