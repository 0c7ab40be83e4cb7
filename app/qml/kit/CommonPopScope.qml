import QtQuick
import Lumeri.Kit

// Lets a page decide what a back request does. Every back request to the page's route arrives
// here refused; popDecision(scope) answers, at once or later (a value or a promise), whether the page
// may close: true closes it once, if this scope is still shown; false keeps it.
Item {
    id: scope

    property var popDecision: () => true
    // A tap outside a layer (or Escape) when it should differ from back; popDecision when null.
    property var dismissDecision: null
    default property alias content: holder.data
    readonly property StackRoute route: Navigator.routeOf(scope)
    property bool alive: true

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    function refusedDismiss() {
        if (typeof dismissDecision !== "function") {
            refusedPop()
            return
        }
        Promise.resolve(dismissDecision(scope)).then(allowed => {
            if (allowed === true && alive && route)
                Navigator.pop(scope)
        })
    }

    function refusedPop() {
        Promise.resolve(popDecision(scope)).then(allowed => {
            if (allowed === true && alive && route)
                Navigator.pop(scope)
        })
    }

    onRouteChanged: register()
    Component.onCompleted: register()
    Component.onDestruction: {
        alive = false
        unregister()
    }

    property StackRoute registeredRoute: null
    function register() {
        unregister()
        if (route && alive) {
            route.popScopes = route.popScopes.concat([scope])
            registeredRoute = route
        }
    }
    function unregister() {
        if (registeredRoute)
            registeredRoute.popScopes = registeredRoute.popScopes.filter(s => s !== scope)
        registeredRoute = null
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
