pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Lumeri.Kit

// A ring split into arcs in proportion to values (each counts as value + 1), with round ends and
// gaps between the arcs; new values animate from the previous ones on a logarithmic scale.
Item {
    id: root

    property list<real> values
    property list<color> colors
    property int duration: 300

    DonutChartGeometry {
        id: geometry
        width: root.width
        height: root.height
        strokeWidth: Theme.ap(10)
        values: root.values
        colors: root.colors
        onDataChanged: {
            transition.stop()
            progress = 0
            transition.start()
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
    Repeater {
        model: geometry.arcs
        delegate: Shape {
            id: arc
            required property var modelData
            anchors.fill: parent
            ShapePath {
                strokeColor: arc.modelData.color
                strokeWidth: geometry.strokeWidth
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: root.width / 2
                    centerY: root.height / 2
                    radiusX: geometry.radius
                    radiusY: geometry.radius
                    startAngle: arc.modelData.startAngle
                    sweepAngle: arc.modelData.sweep
                }
            }
        }
    }
}
