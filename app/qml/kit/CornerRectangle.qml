import QtQuick
import QtQuick.Shapes
import Lumeri.Kit

// A rectangle whose top and bottom corners take their own radius (Qt 6.4's Rectangle has one).
Shape {
    id: shape

    property real topRadius: 0
    property real bottomRadius: 0
    property color color: "transparent"
    property color borderColor: "transparent"
    property real borderWidth: 0

    readonly property real tr: Math.min(topRadius, width / 2, height / 2)
    readonly property real br: Math.min(bottomRadius, width / 2, height / 2)

    ShapePath {
        fillColor: shape.color
        strokeColor: shape.borderWidth > 0 ? shape.borderColor : "transparent"
        strokeWidth: shape.borderWidth > 0 ? shape.borderWidth : -1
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
