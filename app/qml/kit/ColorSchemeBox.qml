import QtQuick
import QtQuick.Shapes
import Lumeri.Kit

// One square tile of the theme's colour list: a card in the scheme the seed would give, showing
// its primary (left half), secondary (top right) and tertiary (bottom right) in a 72-wide round
// swatch; selected, the check circle sits over the centre. Without a colour it stands for the
// system's colour and carries an eyedropper in its corner.
PrimaryColorBox {
    id: box

    property bool isSelected: false
    signal pressed()

    // A quarter or half of the swatch, rounded only at the swatch's outer corners.
    component Piece: Shape {
        id: piece
        property color fill
        property real topLeft: 0
        property real topRight: 0
        property real bottomRight: 0
        property real bottomLeft: 0
        ShapePath {
            fillColor: piece.fill
            strokeWidth: -1
            startX: piece.topLeft
            startY: 0
            PathLine { x: piece.width - piece.topRight; y: 0 }
            PathArc { x: piece.width; y: piece.topRight; radiusX: piece.topRight; radiusY: piece.topRight }
            PathLine { x: piece.width; y: piece.height - piece.bottomRight }
            PathArc { x: piece.width - piece.bottomRight; y: piece.height; radiusX: piece.bottomRight; radiusY: piece.bottomRight }
            PathLine { x: piece.bottomLeft; y: piece.height }
            PathArc { x: 0; y: piece.height - piece.bottomLeft; radiusX: piece.bottomLeft; radiusY: piece.bottomLeft }
            PathLine { x: 0; y: piece.topLeft }
            PathArc { x: piece.topLeft; y: 0; radiusX: piece.topLeft; radiusY: piece.topLeft }
        }
    }

    implicitWidth: 8 + 72 + 8
    implicitHeight: implicitWidth
    height: width

    CommonCard {
        id: card
        objectName: "schemeCard"
        anchors.fill: parent
        type: CommonCard.Plain
        isSelected: box.isSelected
        scheme: box.scheme
        // The system's colour by that word, another by its colour code; a choice among the tiles.
        Accessible.role: Accessible.RadioButton
        Accessible.name: box.primaryColor === undefined || box.primaryColor === null
                         ? L10n.system : String(box.primaryColor)
        Accessible.checkable: true
        Accessible.checked: box.isSelected
        onClicked: box.pressed()
        // A long press (the caller's EffectGestureDetector acts on it) is no tap.
        onPressAndHold: {}
        selectWidget: Component {
            Item {
                SelectIcon {
                    objectName: "schemeSelected"
                    anchors.centerIn: parent
                    circleColor: box.scheme.inversePrimary
                }
            }
        }

        Item {
            width: parent.width
            height: parent.height
            Grid {
                objectName: "schemeSwatch"
                anchors.centerIn: parent
                width: 72
                crossAxisCount: 2
                GridItem {
                    mainAxisCellCount: 2
                    Piece { anchors.fill: parent; fill: box.scheme.primary; topLeft: 36; bottomLeft: 36 }
                }
                GridItem {
                    mainAxisCellCount: 1
                    Piece { anchors.fill: parent; fill: box.scheme.secondary; topRight: 36 }
                }
                GridItem {
                    mainAxisCellCount: 1
                    Piece { anchors.fill: parent; fill: box.scheme.tertiary; bottomRight: 36 }
                }
            }
            Icon {
                objectName: "schemeEyedropper"
                visible: box.primaryColor === undefined || box.primaryColor === null
                name: "colorize"
                size: 20
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: 4
                anchors.bottomMargin: 4
            }
        }
    }
}
