import QtQuick
import QtQuick.Shapes
import Lumeri.Kit

// A rectangle whose top and bottom corners take their own radius (Qt 6.4's Rectangle has one).
// Its border may leave out the top or the bottom edge, where a grouped row meets its neighbour.
Item {
    id: box

    property real topRadius: 0
    property real bottomRadius: 0
    property color color: "transparent"
    property color borderColor: "transparent"
    property real borderWidth: 0
    property bool openTop: false
    property bool openBottom: false

    component Outline: Shape {
        id: shape
        property real tr: 0
        property real br: 0
        property color fill: "transparent"
        property color stroke: "transparent"
        property real strokeWidth: -1
        ShapePath {
            fillColor: shape.fill
            strokeColor: shape.stroke
            strokeWidth: shape.strokeWidth
            startX: shape.tr
            startY: 0
            PathLine { x: shape.width - shape.tr; y: 0 }
            PathArc { x: shape.width; y: shape.tr; radiusX: shape.tr; radiusY: shape.tr }
            PathLine { x: shape.width; y: shape.height - shape.br }
            PathArc { x: shape.width - shape.br; y: shape.height; radiusX: shape.br; radiusY: shape.br }
            PathLine { x: shape.br; y: shape.height }
            PathArc { x: 0; y: shape.height - shape.br; radiusX: shape.br; radiusY: shape.br }
            PathLine { x: 0; y: shape.tr }
            PathArc { x: shape.tr; y: 0; radiusX: shape.tr; radiusY: shape.tr }
        }
    }

    readonly property real tr: Math.min(topRadius, width / 2, height / 2)
    readonly property real br: Math.min(bottomRadius, width / 2, height / 2)
    readonly property bool hasBorder: borderWidth > 0 && borderColor.a > 0

    Outline {
        anchors.fill: parent
        tr: box.tr
        br: box.br
        fill: box.color
        stroke: box.hasBorder && !box.openTop && !box.openBottom ? box.borderColor : "transparent"
        strokeWidth: box.hasBorder && !box.openTop && !box.openBottom ? box.borderWidth : -1
    }
    // An open edge: the outline runs past the box there and the cut hides it.
    Item {
        objectName: "openBorder"
        visible: box.hasBorder && (box.openTop || box.openBottom)
        anchors.fill: parent
        clip: true
        Outline {
            readonly property real reach: 2 * box.borderWidth
            y: box.openTop ? -reach : 0
            width: parent.width
            height: parent.height + (box.openTop ? reach : 0) + (box.openBottom ? reach : 0)
            tr: box.openTop ? 0 : box.tr
            br: box.openBottom ? 0 : box.br
            stroke: box.borderColor
            strokeWidth: box.borderWidth
        }
    }
}
