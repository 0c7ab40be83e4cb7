import QtQuick
import Lumeri.Kit

// One route of a PageStack: a full page, or a layer over the pages (dialog, popup, side sheet)
// with its barrier. The stack makes it and runs progress from 0 to 1 when it comes and back to 0
// when it goes; what it holds follows progress.
FocusScope {
    id: route

    readonly property bool isStackRoute: true
    property Item stack
    // A page route's page.
    property Item page
    // "page" or "layer".
    property string kind: "page"
    // Pages: "sharedAxis" (narrow views) or "fade"; a layer's frame animates itself.
    property string transition: "fade"
    property real progress: 0
    // The progress of the page pushed over this one, when it slides along the shared axis.
    property real secondaryProgress: 0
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
        return stack ? stack.removeRoute(route, result) : false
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

    onProgressChanged: if (stack) stack.routeMoved()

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

    // A page along the shared axis slides on the surface colour, fading with it.
    Item {
        id: holder
        anchors.fill: parent
        readonly property bool shared: route.kind === "page" && route.transition === "sharedAxis"
        x: !shared ? 0
           : KitLayout.sharedAxisEnterOffset(route.progress)
             + KitLayout.sharedAxisExitOffset(route.secondaryProgress)
        opacity: route.kind !== "page" ? 1
                 : shared ? KitLayout.sharedAxisEnterOpacity(route.progress)
                            * KitLayout.sharedAxisExitOpacity(route.secondaryProgress)
                 : Math.min(1, route.progress)

        Rectangle {
            anchors.fill: parent
            visible: holder.shared
            color: Theme.surface
        }
    }
}
