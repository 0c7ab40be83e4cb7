import QtQuick
import Lumeri.Kit

// Shows messages as a floating snack bar for 1500 ms: 300 wide at the bottom-left from a view
// width of 600 on, else across the view. Place one over the page; show(message) from anywhere
// that reaches it.
Item {
    id: host

    property string message
    readonly property rect geometry: Format.snackBar(width, height, bar.implicitHeight)

    function show(text) {
        message = text
        bar.opacity = 1
        hide.restart()
    }

    Rectangle {
        id: bar
        x: host.geometry.x
        y: host.geometry.y
        width: host.geometry.width
        implicitHeight: Math.max(48, label.implicitHeight + 28)
        height: implicitHeight
        radius: 4
        color: Theme.inverseSurface
        opacity: 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: parent.width - 32
            text: host.message
            font: Theme.bodyMedium
            color: Theme.onInverseSurface
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
    Timer {
        id: hide
        interval: 1500
        onTriggered: bar.opacity = 0
    }
}
