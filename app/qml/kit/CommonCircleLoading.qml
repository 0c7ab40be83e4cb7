import QtQuick
import Lumeri.Kit

// The loading indicator: a star in primary that turns once every 3 s while its points swell from
// 3 to 9 and back (1 s each way). It takes the smaller of its width and height (32 by default),
// centred; only the star repaints. It stands still while the window's frames are paused.
Item {
    id: root

    implicitWidth: 32
    implicitHeight: 32
    readonly property bool spinning: turn.running && swell.running

    StarShape {
        id: star
        anchors.centerIn: parent
        width: Math.min(root.width, root.height)
        height: width
        innerRadiusRatio: 0.8
        pointRounding: 0.5
        valleyRounding: 0.1
        squash: 0.5
        color: Theme.primary
        points: 3

        SequentialAnimation on points {
            id: swell
            loops: Animation.Infinite
            running: root.visible && !FramePause.paused
            NumberAnimation {
                from: 3
                to: 9
                duration: 1000
                easing.type: Easing.Bezier
                easing.bezierCurve: Curves.easeInOut
            }
            NumberAnimation {
                from: 9
                to: 3
                duration: 1000
                easing.type: Easing.Bezier
                easing.bezierCurve: Curves.easeInOut
            }
        }
        RotationAnimator on rotation {
            id: turn
            from: 0
            to: 360
            duration: 3000
            loops: Animation.Infinite
            running: root.visible && !FramePause.paused
        }
    }
}
