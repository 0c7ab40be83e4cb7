pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit

// A stack of routes: full pages, and the layers that open over them (dialogs, popup menus, side
// sheets), each with its own motion. Navigator.push adds a page and answers with the value it is
// closed with; layers dim (and may blur) this stack only, not what lies around it. Back requests
// come from the kit's back controls and programmatic pops; Escape closes the top layer.
FocusScope {
    id: stack

    readonly property bool isPageStack: true
    // The motion of the pages Navigator.push adds here; empty: the view's ("sharedAxis" in
    // narrow views, "fade" elsewhere). The custom editors' sheets use "fadeAndSlide".
    property string pageTransition
    // The first page: a Component, a URL or an Item.
    property var initialPage
    property var initialProperties: ({})
    readonly property int depth: routes.length
    property var routes: []
    readonly property Item currentRoute: routes.length > 0 ? routes[routes.length - 1] : null
    readonly property Item currentPage: {
        for (let i = routes.length - 1; i >= 0; --i) {
            if (routes[i].kind === "page" && !routes[i].closing)
                return routes[i].page
        }
        return null
    }

    clip: true

    // The desktop's back request, on the window's outermost stack: the mouse's back button, or
    // Alt+Left as in a browser. It reaches the top route as the kit's back controls do, so the
    // pages' guards (the home's back handler among them) decide.
    property bool handlesBackKeys: Navigator.rootStack === stack
    TapHandler {
        objectName: "backButtonHandler"
        enabled: stack.handlesBackKeys
        acceptedButtons: Qt.BackButton
        onTapped: stack.maybePop()
    }
    Shortcut {
        enabled: stack.handlesBackKeys
        // Qt 6.4's linter does not find QtQuick's StandardKey outside an arrow function.
        sequences: [StandardKey.Back] // qmllint disable unqualified
        onActivated: stack.maybePop()
    }

    Component.onCompleted: {
        if (!Navigator.rootStack)
            Navigator.rootStack = stack
        if (initialPage)
            push(initialPage, initialProperties, {transition: "fade", immediate: true})
    }
    Component.onDestruction: {
        if (Navigator.rootStack === stack)
            Navigator.rootStack = null
    }

    Component {
        id: routeComponent
        StackRoute {}
    }
    Component {
        id: dialogFrame
        DialogFrame {}
    }
    Component {
        id: sideSheetFrame
        SideSheetFrame {}
    }
    Component {
        id: errorPlaceholder
        ErrorPlaceholder {}
    }

    function isComponent(page) {
        return page !== null && typeof page === "object" && typeof page.createObject === "function"
    }

    // An item made elsewhere, as opposed to a URL (a text, or the url value a C++ table gives).
    function isItem(page) {
        return page !== null && typeof page === "object" && !isComponent(page)
               && page.width !== undefined && page.parent !== undefined
    }

    function addRoute(options) {
        const route = routeComponent.createObject(stack, Object.assign({stack: stack}, options))
        routes = routes.concat([route])
        route.gone.connect(() => {
            routes = routes.filter(r => r !== route)
            route.destroy()
            routeMoved()
            if (currentRoute)
                currentRoute.forceActiveFocus()
        })
        route.forceActiveFocus()
        return route
    }

    // Pushes a page: a Component (made with properties), a URL (text or url value) or an Item. options.transition:
    // "sharedAxis", "fade", "fadeAndSlide" (300 ms each way) or "container" (with options.origin,
    // the opening row's rectangle in this stack, and options.closedColor; 300 ms each way);
    // options.immediate: shown at once.
    // Answers with a promise of the value the page is closed with.
    function push(page, properties, options) {
        const opts = options || {}
        const slow = opts.transition === "container" || opts.transition === "fadeAndSlide"
        const container = opts.transition === "container"
        const routeOptions = {kind: "page", transition: opts.transition || "fade",
                              enterDuration: slow ? 300 : 200,
                              exitDuration: slow ? 300 : 200}
        if (container) {
            routeOptions.origin = opts.origin
            if (opts.closedColor !== undefined)
                routeOptions.closedColor = opts.closedColor
        }
        const route = addRoute(routeOptions)
        let item = null
        if (isItem(page)) {
            item = page
            item.parent = route.holder
        } else {
            const component = isComponent(page) ? page : Qt.createComponent(String(page))
            item = component.status === Component.Ready
                ? component.createObject(route.holder, properties || {}) : null
            if (!item) {
                // The page could not be built: the error placeholder stands in its place.
                KitErrors.reportBuildFailure(stack, component.errorString() || String(page))
                item = errorPlaceholder.createObject(route.holder)
            }
        }
        route.page = item
        if (item) {
            item.width = Qt.binding(() => route.holder.width)
            item.height = Qt.binding(() => route.holder.height)
        }
        const result = new Promise(resolve => route.resolveResult = resolve)
        if (opts.immediate)
            route.progress = 1
        else
            route.open()
        routeMoved()
        return result
    }

    // Opens a layer: frame is a Component made in a new route with properties and `route`; the
    // options set the barrier (barrierColor, barrierOpacity, dismissible, blur) and the motion
    // (enterDuration, exitDuration). Answers with a promise of the value it is closed with.
    function pushLayer(frame, properties, options) {
        const opts = options || {}
        const route = addRoute({kind: "layer",
                                barrierColor: opts.barrierColor !== undefined ? opts.barrierColor : "transparent",
                                barrierOpacity: opts.barrierOpacity || (p => Math.min(1, p)),
                                dismissible: opts.dismissible !== false,
                                blur: opts.blur === true,
                                blurSource: opts.blur === true ? pageUnder() : null,
                                enterDuration: opts.enterDuration || 200,
                                exitDuration: opts.exitDuration || 200})
        const content = frame.createObject(route.holder,
                                           Object.assign({route: route}, properties || {}))
        if (!content)
            console.warn("PageStack: the layer did not load: " + frame.errorString())
        const result = new Promise(resolve => route.resolveResult = resolve)
        route.open()
        return result
    }

    // The client's one dialog presentation (Navigator.showDialog): black barrier at 38 %, the page
    // behind blurred unless options.filter is false, fade-scale in over 150 ms, out over 75 ms.
    function showDialog(dialog, properties, options) {
        const opts = options || {}
        return pushLayer(dialogFrame, {dialog: dialog, dialogProperties: properties || {}}, {
            barrierColor: Qt.rgba(0, 0, 0, 0.38),
            dismissible: opts.dismissible !== false,
            blur: opts.filter !== false,
            enterDuration: 150,
            exitDuration: 75
        })
    }

    // A side sheet as a layer of this stack, so its scrim (black at 54 % along the CSS ease)
    // covers this stack only. p: maxWidth (360 by default), blur, backgroundColor.
    function showSideSheet(content, properties, p) {
        const frameProperties = {content: content, contentProperties: properties || {},
                                 maxWidth: p.maxWidth !== undefined ? p.maxWidth : 360}
        if (p.backgroundColor !== undefined)
            frameProperties.backgroundColor = p.backgroundColor
        return pushLayer(sideSheetFrame, frameProperties, {
            barrierColor: "black",
            barrierOpacity: v => KitLayout.sideSheetBarrierOpacity(v),
            blur: p.blur === true,
            enterDuration: 300,
            exitDuration: 200
        })
    }

    // The top page under the layers, for a layer's blur.
    function pageUnder() {
        for (let i = routes.length - 1; i >= 0; --i) {
            if (routes[i].kind === "page" && !routes[i].closing)
                return routes[i]
        }
        return null
    }

    // Closes a route with a result; its promise answers at once, the route goes when its motion
    // ends. The first page stays.
    function removeRoute(route, result) {
        if (!route || !StackRules.mayClose(routes, routes.indexOf(route)))
            return false
        if (route.resolveResult)
            route.resolveResult(result)
        route.resolveResult = undefined
        route.leave()
        return true
    }

    // Closes the top route, without asking its guards.
    function pop(result) {
        return removeRoute(topOpenRoute(), result)
    }

    // A back request: the top route's guards decide (CommonPopScope); without guards it closes.
    function maybePop(result) {
        const route = topOpenRoute()
        if (!route)
            return false
        const scopes = route.popScopes.filter(s => s !== null)
        if (scopes.length > 0) {
            scopes.forEach(s => s.refusedPop())
            return false
        }
        return removeRoute(route, result)
    }

    function canPop() {
        return StackRules.canPop(routes)
    }

    function topOpenRoute() {
        const index = StackRules.topOpen(routes)
        return index >= 0 ? routes[index] : null
    }

    // Pages under a page that is fully shown are not drawn; a page under one that slides along
    // the shared axis moves with it.
    function routeMoved() {
        const looks = StackRules.looks(routes)
        for (let i = 0; i < routes.length; ++i) {
            routes[i].visible = looks[i].visible
            routes[i].secondaryProgress = looks[i].secondaryProgress
            routes[i].secondaryTransition = looks[i].secondaryTransition
            routes[i].z = i
        }
    }
}
