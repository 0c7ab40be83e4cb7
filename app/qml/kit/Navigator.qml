pragma Singleton
import QtQuick
import Lumeri.Kit

// Finding routes and page stacks from any item, and opening pages. A page pushed from a narrow
// view slides along the horizontal shared axis, from a wider one it fades in; the view is read
// once, when the page is pushed, and the route keeps its motion.
QtObject {
    // The outermost page stack of the window, where dialogs open when no item is given.
    property Item rootStack: null

    // The route an item lies in (a page, a layer, a bottom sheet), or null.
    function routeOf(item) {
        for (let p = item; p; p = p.parent) {
            if (p.isStackRoute === true)
                return p
        }
        return null
    }

    // The nearest page stack of an item: the one its route belongs to.
    function stackOf(item) {
        for (let p = item; p; p = p.parent) {
            if (p.isStackRoute === true)
                return p.stack
            if (p.isPageStack === true)
                return p
        }
        return rootStack
    }

    // The outermost page stack around an item.
    function rootStackOf(item) {
        let stack = stackOf(item)
        for (let outer = stack ? stackOf(stack.parent) : null; outer && outer !== stack;
             outer = stackOf(stack.parent))
            stack = outer
        return stack || rootStack
    }

    // Pushes a page onto the nearest page stack of `from`; a promise of the value the page is
    // closed with (undefined when closed without one).
    function push(from, page, properties) {
        const stack = stackOf(from)
        if (!stack)
            return Promise.reject(new Error("Navigator.push: no page stack"))
        const transition = stack.pageTransition ? stack.pageTransition
                         : KitLayout.isMobileView(from) ? "sharedAxis" : "fade"
        return stack.push(page, properties, {transition: transition})
    }

    // Closes the route that `from` lies in, with a result, without asking its guards.
    function pop(from, result) {
        const route = routeOf(from)
        return route ? route.close(result) : false
    }

    // A back request from `from`: the guards of the top route of its stack decide.
    function maybePop(from, result) {
        const stack = stackOf(from)
        return stack ? stack.maybePop(result) : false
    }

    // Whether the route of `from` can be closed: a layer, or a page with a page under it.
    function canPop(from) {
        const route = routeOf(from)
        if (!route || route.closing)
            return false
        if (route.kind !== "page")
            return true
        return route.stack.routes.some(r => r !== route && r.kind === "page" && !r.closing
                                       && route.stack.routes.indexOf(r) < route.stack.routes.indexOf(route))
    }

    // The client's one dialog presentation, on the outermost page stack of `from` (null: the
    // window's root stack): modal over a black barrier at 38 % that a tap closes unless
    // options.dismissible is false, the page behind blurred unless options.filter is false,
    // fading and growing in over 150 ms, fading out over 75 ms. The application root's dialog
    // host opens its dialogs here too. A promise of the value the dialog is closed with
    // (Navigator.pop(item, value) from inside it), or undefined when it is dismissed.
    function showDialog(from, dialog, properties, options) {
        const stack = from ? rootStackOf(from) : rootStack
        if (!stack)
            return Promise.reject(new Error("Navigator.showDialog: no page stack"))
        return stack.showDialog(dialog, properties, options)
    }

    // The first flickable below an item, breadth first: the content whose scrolling a page's
    // frame follows.
    function firstFlickable(root) {
        const queue = [root]
        while (queue.length > 0) {
            const item = queue.shift()
            if (item !== root && item.contentY !== undefined && item.flicking !== undefined)
                return item
            for (let i = 0; i < item.children.length; ++i)
                queue.push(item.children[i])
        }
        return null
    }

    // The rows a column shows, without the Repeaters that make them.
    function shownRows(column) {
        return Array.from(column.visibleChildren).filter(c => typeof c.itemAt !== "function")
    }

    // The root item of the window an item is shown in.
    function windowRootOf(item) {
        let p = item
        while (p && p.parent)
            p = p.parent
        return p
    }

    // Secondary content in the form the view suits, chosen once, now: a bottom sheet in a view
    // at most 600 wide, else a side sheet (props.maxWidth, 360 by default) of the nearest page
    // stack over a blurred backdrop. props: maxWidth, isScrollControlled, backgroundColor,
    // guarded (a bottom sheet that only its content closes). A promise of what the sheet closes
    // with.
    function showSheet(from, content, properties, props) {
        const p = props || {}
        if (KitLayout.isMobileView(from))
            return openBottomSheet(from, content, properties, p)
        return openSideSheet(from, content, properties, {
            maxWidth: p.maxWidth, blur: true, backgroundColor: p.backgroundColor
        })
    }

    // A page or a side sheet, chosen once, now: a pushed page in a view at most 600 wide or with
    // props.forcePage, else a side sheet (props.maxWidth, 360 by default) of the nearest page
    // stack, blurring the backdrop unless props.blur is false.
    // Opens content as a page that grows out of the row `from` (a container transform): the
    // container starts transparent where the row lies in a mobile glass card, else in the
    // surface colour.
    function openContainer(from, content, properties) {
        const stack = stackOf(from)
        if (!stack)
            return Promise.reject(new Error("Navigator.openContainer: no page stack"))
        if (!sheetHost)
            sheetHost = kitComponent("SheetHost")
        const origin = from.mapToItem(stack, 0, 0, from.width, from.height)
        return stack.push(sheetHost, {sheetType: SheetProvider.Page, content: content,
                                      contentProperties: properties || {}},
                          {transition: "container", origin: origin,
                           closedColor: insideGlassCard(from) ? "transparent" : Theme.surface})
    }

    function insideGlassCard(item) {
        for (let p = item ? item.parent : null; p; p = p.parent) {
            if (p.isMobileGlassCard === true)
                return true
        }
        return false
    }

    function showExtend(from, content, properties, props) {
        const p = props || {}
        if (KitLayout.isMobileView(from) || p.forcePage === true) {
            if (!sheetHost)
                sheetHost = kitComponent("SheetHost")
            return push(from, sheetHost, {sheetType: SheetProvider.Page, content: content,
                                          contentProperties: properties || {}})
        }
        return openSideSheet(from, content, properties,
                             {maxWidth: p.maxWidth, blur: p.blur !== false})
    }

    function openSideSheet(from, content, properties, p) {
        const stack = stackOf(from)
        if (!stack)
            return Promise.reject(new Error("Navigator: no page stack for a side sheet"))
        return stack.showSideSheet(content, properties, p)
    }

    function openBottomSheet(from, content, properties, p) {
        const stack = stackOf(from)
        const root = windowRootOf(from)
        if (!root)
            return Promise.reject(new Error("Navigator: no window for a bottom sheet"))
        const component = kitComponent("BottomSheet")
        let resolveResult
        const result = new Promise(resolve => resolveResult = resolve)
        const options = {parent: root, stack: stack, opener: from, content: content,
                         contentProperties: properties || {},
                         isScrollControlled: p.isScrollControlled === true,
                         guarded: p.guarded === true,
                         resolveResult: resolveResult}
        if (p.backgroundColor !== undefined)
            options.backgroundColor = p.backgroundColor
        const sheet = component.createObject(root, options)
        if (!sheet) {
            console.warn("Navigator: the bottom sheet did not load: " + component.errorString())
            resolveResult(undefined)
            return result
        }
        sheet.open()
        return result
    }

    // Back to the first page of the window's root page stack: every layer of the window (its
    // dialogs, menus, side and bottom sheets, in whichever page stack) and every page above the
    // first one close with no value, without asking their guards.
    function closeToFirstPage() {
        const stack = rootStack
        if (!stack)
            return
        const layers = []
        const queue = [windowRootOf(stack)]
        while (queue.length > 0) {
            const item = queue.shift()
            if (item.isStackRoute === true && item.kind === "layer" && !item.closing)
                layers.push(item)
            for (let i = 0; i < item.children.length; ++i)
                queue.push(item.children[i])
        }
        layers.reverse().forEach(route => route.close(undefined))
        const pages = stack.routes.slice(1).reverse()
        pages.forEach(route => {
            if (!route.closing)
                route.close(undefined)
        })
    }

    // Made when first needed: a kit type named here would make this singleton and the module
    // import each other.
    property Component sheetHost: null
    function kitComponent(name) {
        return Qt.createComponent(name + ".qml")
    }
}
