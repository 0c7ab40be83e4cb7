import QtQuick
import Lumeri.Kit

// One route of a PageStack: a full page, or a layer over the pages (dialog, popup, side sheet)
// with its barrier. The stack makes it and runs progress from 0 to 1 when it comes and back to 0
// when it goes; what it holds follows progress.
FocusScope {
    id: route

    readonly property bool isStackRoute: true
    // Its page stack: an Item, since PageStack names this type and QML types may not cycle.
    property Item stack
    // A page route's page.
    property Item page
    // "page" or "layer".
    property string kind: "page"
    // Pages: "sharedAxis" (narrow views), "fade", "fadeAndSlide" (the custom editors' sheets) or
    // "container" (the row that opened the page grows into it); a layer's frame animates itself.
    property string transition: "fade"
    // A container transform's start: the opening row's rectangle in the stack, and the colour
    // the container has there (it turns to the surface colour as it opens).
    property rect origin
    property color closedColor: Theme.surface
    readonly property bool container: kind === "page" && transition === "container"
    readonly property rect containerBox: container
        ? KitLayout.containerTransformBox(origin, width, height, progress)
        : Qt.rect(0, 0, width, height)
    property real progress: 0
    // The progress of the page pushed over this one, when it slides along the shared axis or
    // with the custom editors' motion, and that page's transition.
    property real secondaryProgress: 0
    property string secondaryTransition
    property bool opening: true
    property bool closing: false
    property int enterDuration: 200
    property int exitDuration: 200
    // Layers: the barrier's colour when shown, and a function of progress giving its opacity.
    property color barrierColor: "transparent"
    property var barrierOpacity: p => p
    property bool dismissible: true
    // Layers: blur the page under the barrier.
    property bool blur: false
    property Item blurSource
    // Guards of this route's pops (CommonPopScope), and the caller's pending result.
    property var popScopes: []
    property var resolveResult
    readonly property alias holder: holder

    signal gone()

    // Closes this route with a result (undefined: none), whether or not it is on top.
    function close(result) {
        return stack ? stack.removeRoute(route, result) : false // qmllint disable type
    }

    function open() {
        opening = true
        motion.stop()
        motion.to = 1
        motion.duration = enterDuration
        motion.start()
    }

    // Ends a closing route's motion at once (when the page it belongs to changes form).
    function finish() {
        if (!closing)
            return
        motion.stop()
        progress = 0
        gone()
    }

    function leave() {
        opening = false
        closing = true
        motion.stop()
        motion.to = 0
        motion.duration = Math.round(exitDuration * progress)
        motion.start()
    }

    width: stack ? stack.width : 0
    height: stack ? stack.height : 0
    focus: true

    // A dismissal asks the route's guards first, as a back request does.
    function dismiss() {
        const scopes = popScopes.filter(s => s !== null)
        if (scopes.length > 0)
            scopes.forEach(s => s.refusedDismiss())
        else
            close(undefined)
    }

    Keys.onEscapePressed: event => {
        if (kind === "layer" && dismissible && !closing)
            dismiss()
        else
            event.accepted = false
    }

    NumberAnimation {
        id: motion
        target: route
        property: "progress"
        onFinished: {
            if (route.closing)
                route.gone()
        }
    }

    onProgressChanged: if (stack) stack.routeMoved() // qmllint disable type

    Loader {
        anchors.fill: parent
        active: route.kind === "layer" && route.blur && route.blurSource !== null
        opacity: Math.min(1, route.progress)
        sourceComponent: BackdropBlur {
            source: route.blurSource
        }
    }

    Rectangle {
        id: barrier
        anchors.fill: parent
        visible: route.kind === "layer"
        color: route.barrierColor
        opacity: route.kind === "layer" ? route.barrierOpacity(route.progress) : 0
        Accessible.role: Accessible.Button
        Accessible.name: L10n.dismiss
        Accessible.onPressAction: if (route.dismissible) route.dismiss()

        MouseArea {
            anchors.fill: parent
            enabled: route.kind === "layer" && !route.closing
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
            onClicked: if (route.dismissible) route.dismiss()
        }
    }

    // A container transform's container: clipped to its rectangle, its colour going from the
    // closed one to the surface; the page inside is drawn at full size scaled to its width.
    Item {
        id: containerFrame
        objectName: "routeContainer"
        x: route.containerBox.x
        y: route.containerBox.y
        width: route.containerBox.width
        height: route.containerBox.height
        clip: route.container
        Rectangle {
            anchors.fill: parent
            visible: route.container
            color: Qt.tint(route.closedColor, Theme.alpha(Theme.surface, Math.min(1, route.progress / 0.3)))
        }
    }

    // A page along the shared axis slides on the surface colour, fading with it.
    Item {
        id: holder
        parent: containerFrame
        width: route.width
        height: route.height
        scale: route.container && route.width > 0 ? containerFrame.width / route.width : 1
        transformOrigin: Item.TopLeft
        readonly property bool shared: route.kind === "page" && route.transition === "sharedAxis"
        readonly property bool sliding: route.kind === "page" && route.transition === "fadeAndSlide"
        // The page above that covers this one with the custom editors' motion.
        readonly property bool coveredBySlide: route.secondaryTransition === "fadeAndSlide"
        x: !shared ? 0
           : KitLayout.sharedAxisEnterOffset(route.progress)
             + KitLayout.sharedAxisExitOffset(route.secondaryProgress)
        y: sliding ? KitLayout.fadeAndSlideEnterOffset(route.progress, route.height) : 0
        opacity: (route.kind !== "page" ? 1
                 : shared ? KitLayout.sharedAxisEnterOpacity(route.progress)
                            * KitLayout.sharedAxisExitOpacity(route.secondaryProgress)
                 : route.container ? KitLayout.containerTransformOpacity(route.progress)
                 : sliding ? KitLayout.fadeAndSlideEnterOpacity(route.progress)
                 : Math.min(1, route.progress))
                 * (coveredBySlide ? KitLayout.fadeAndSlideExitOpacity(route.secondaryProgress) : 1)

        Rectangle {
            anchors.fill: parent
            visible: holder.shared
            color: Theme.surface
        }
    }
}
