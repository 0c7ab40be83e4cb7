import QtQuick
import Lumeri.Kit

// A modal side sheet: a layer of its page stack whose panel comes in from the right edge
// (Material's standard deceleration, 300 ms in, 200 ms out) over the stack's scrim. The panel is
// maxWidth wide (the content's own width when maxWidth is not finite) and as high as the stack;
// a panel wider than the stack hangs out of its left edge, clipped.
Item {
    id: frame

    property StackRoute route
    property Component content
    property var contentProperties: ({})
    property real maxWidth: 360
    property color backgroundColor: Theme.surface

    anchors.fill: parent
    clip: true

    Rectangle {
        id: panel
        objectName: "sideSheetPanel"
        readonly property bool bounded: frame.maxWidth > 0 && frame.maxWidth < 1e300
        width: bounded ? frame.maxWidth : host.implicitWidth
        height: frame.height
        x: KitLayout.sideSheetLeft(frame.width, width, frame.route ? frame.route.progress : 1)
        color: frame.backgroundColor
        Behavior on color {
            ColorAnimation { duration: 200 }
        }

        // Taps on the panel stay on it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }
        SheetHost {
            id: host
            anchors.fill: parent
            sheetType: SheetProvider.SideSheet
            content: frame.content
            contentProperties: frame.contentProperties
        }
    }
}
