import QtQuick
import Lumeri.Kit

// Fades and scales its target in once, when it is first shown: opacity over the first 30 % of the
// eased progress, scale from 0.7 along the decelerate curve.
QtObject {
    id: enter

    property Item target
    property bool running: true
    property real progress: running ? 0 : 1

    readonly property NumberAnimation animation: NumberAnimation {
        target: enter
        property: "progress"
        from: 0
        to: 1
        duration: 300
        easing.type: Easing.Bezier
        easing.bezierCurve: Curves.easeInOut
    }

    Component.onCompleted: {
        if (!running || !target)
            return
        target.opacity = Qt.binding(() => Curves.enterOpacity(enter.progress))
        target.scale = Qt.binding(() => Curves.enterScale(enter.progress))
        animation.start()
    }
}
