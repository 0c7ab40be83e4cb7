import QtQuick
import QtQuick.Shapes
import Lumeri.Kit

// A smoothed line through points scaled to fill the box (the highest at the top, the lowest at
// 70 % of the height), with a translucent gradient under it (gradient, on by default). points:
// {x, y} objects or points. A new list moves the line from the previous one over duration.
Item {
    id: root

    property var points: []
    property color color: Theme.primary
    property int duration: 0
    property bool gradient: true

    LineChartGeometry {
        id: geometry
        width: root.width
        height: root.height
        points: root.points
        onPointsChanged: {
            transition.stop()
            if (root.duration > 0) {
                progress = 0
                transition.start()
            } else {
                progress = 1
            }
        }
    }
    NumberAnimation {
        id: transition
        target: geometry
        property: "progress"
        from: 0
        to: 1
        duration: root.duration
    }
    Shape {
        anchors.fill: parent
        visible: !geometry.empty
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: 0
                y2: root.height + 4
                GradientStop { position: 0; color: root.gradient ? Theme.opacity38(root.color) : "transparent" }
                GradientStop { position: 1; color: root.gradient ? Theme.opacity10(root.color) : "transparent" }
            }
            PathSvg { path: geometry.area }
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: geometry.line }
        }
    }
}
