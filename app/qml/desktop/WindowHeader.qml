import QtQuick
import Lumeri.Desktop
import QtQuick.Controls.Material
import QtQuick.Layouts

// The band across the top of the frameless window: drag it to move the window, double-click it
// to maximise or restore; pin, minimise, maximise and close at its right end.
Rectangle {
    id: header

    readonly property var windowState: Desktop.header

    height: 40
    color: Qt.rgba(Material.accent.r, Material.accent.g, Material.accent.b, 0.15)

    MouseArea {
        property bool dragging: false

        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: dragging = false
        // The window manager moves the window from the first movement with the button down.
        onPositionChanged: {
            if (pressed && !dragging) {
                dragging = true
                header.windowState.startDrag()
            }
        }
        onDoubleClicked: header.windowState.toggleMaximized()
    }

    RowLayout {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        HeaderButton {
            objectName: "headerPin"
            iconName: "push_pin"
            // Unpinned, the pin lies tilted and faint.
            rotation: header.windowState.pinned ? 0 : 45
            opacity: header.windowState.pinned ? 1 : 0.6
            iconColor: header.windowState.pinned ? Material.accent : Material.foreground
            onClicked: header.windowState.togglePinned()
        }
        HeaderButton {
            objectName: "headerMinimize"
            iconName: "remove"
            onClicked: header.windowState.minimize()
        }
        HeaderButton {
            objectName: "headerMaximize"
            iconName: header.windowState.maximized ? "filter_none" : "crop_square"
            iconSize: 20
            onClicked: header.windowState.toggleMaximized()
        }
        HeaderButton {
            objectName: "headerClose"
            iconName: "close"
            onClicked: header.windowState.close()
        }
    }
}
