pragma ComponentBehavior: Bound
import QtQuick
import Lumeri.Kit

// Animates the replacement of its child: a new sourceComponent or key brings a new child on top
// whose value runs from 0 to 1 along the switch-in curve, while every previous child runs from
// where it is back to 0 along the switch-out curve and is removed there. The same component with
// the same key starts nothing. FadeBox, FadeScaleBox, FadeRotationScaleBox and FadeThroughBox
// choose the transition.
Item {
    id: switcher

    enum Transition { Fade, FadeScale, FadeRotationScale, FadeThrough }
    property int transition: Switcher.Fade
    property Component sourceComponent
    property var key
    property int duration: 300
    // Typed lists: the compiled bindings hand a `var` to C++ only when it already holds the
    // parameter's type, which a curve read from a `var` property does not.
    property list<real> switchInCurve: Curves.easeOut
    property list<real> switchOutCurve: Curves.easeIn
    // Where the children sit: Qt.AlignCenter, Qt.AlignLeft | Qt.AlignVCenter …
    property int alignment: Qt.AlignCenter
    readonly property Item currentItem: current ? current.item : null // qmllint disable type

    property Item current: null
    property Component shownComponent: null
    property var shownKey

    implicitWidth: current ? current.implicitWidth : 0
    implicitHeight: current ? current.implicitHeight : 0

    function replace() {
        if (current && sourceComponent === shownComponent && key === shownKey)
            return
        if (current)
            current.leave() // qmllint disable type
        shownComponent = sourceComponent
        shownKey = key
        current = sourceComponent ? slotComponent.createObject(switcher, {
            "sourceComponent": sourceComponent,
            "animate": completed
        }) : null
    }
    property bool completed: false
    onSourceComponentChanged: if (completed) replace()
    onKeyChanged: if (completed) replace()
    Component.onCompleted: {
        replace()
        completed = true
    }

    Component {
        id: slotComponent
        Item {
            id: slot
            property alias sourceComponent: loader.sourceComponent
            property bool animate: true
            property bool leaving: false
            property real value: animate ? 0 : 1
            readonly property Item item: loader.item as Item
            readonly property list<real> outCurve: Curves.flipped(switcher.switchOutCurve)

            function leave() {
                leaving = true
                enter.stop()
                exit.from = value
                exit.duration = switcher.duration * value
                exit.start()
            }

            implicitWidth: loader.implicitWidth
            implicitHeight: loader.implicitHeight
            width: Math.min(implicitWidth, switcher.width > 0 ? switcher.width : implicitWidth)
            height: Math.min(implicitHeight, switcher.height > 0 ? switcher.height : implicitHeight)
            x: switcher.alignment & Qt.AlignLeft ? 0 : switcher.alignment & Qt.AlignRight
                ? switcher.width - width : (switcher.width - width) / 2
            y: switcher.alignment & Qt.AlignTop ? 0 : switcher.alignment & Qt.AlignBottom
                ? switcher.height - height : (switcher.height - height) / 2
            z: leaving ? 0 : 1
            enabled: !leaving

            opacity: {
                switch (switcher.transition) {
                case Switcher.FadeRotationScale:
                    return 0.6 + 0.4 * value
                case Switcher.FadeThrough:
                    return leaving ? Curves.fadeThroughOut(1 - value) : Curves.fadeThroughInOpacity(value)
                default:
                    return value
                }
            }
            scale: {
                switch (switcher.transition) {
                case Switcher.FadeScale:
                    return 0.4 + 0.6 * value
                case Switcher.FadeRotationScale:
                    return value
                case Switcher.FadeThrough:
                    return leaving ? 1 : Curves.fadeThroughInScale(value)
                default:
                    return 1
                }
            }
            rotation: switcher.transition === Switcher.FadeRotationScale ? 360 * (0.2 * value - 0.2) : 0

            Loader {
                id: loader
                anchors.fill: parent
            }
            NumberAnimation {
                id: enter
                target: slot
                property: "value"
                to: 1
                duration: switcher.duration
                easing.type: switcher.transition === Switcher.FadeThrough ? Easing.Linear : Easing.Bezier
                easing.bezierCurve: switcher.switchInCurve
            }
            NumberAnimation {
                id: exit
                target: slot
                property: "value"
                to: 0
                easing.type: switcher.transition === Switcher.FadeThrough ? Easing.Linear : Easing.Bezier
                easing.bezierCurve: slot.outCurve
                onFinished: slot.destroy()
            }
            Component.onCompleted: if (animate) enter.start()
        }
    }
}
