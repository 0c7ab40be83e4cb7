import QtQuick
import QtQuick.Layouts
import Lumeri.Desktop
import Lumeri.Kit

// The band across the top of the frameless window: drag it to move the window, double-click it
// to maximise or restore; pin, minimise, maximise and close at its right end.
Rectangle {
    id: header

    // The window's header state (maximized, pinned and the window commands).
    property var windowState: Desktop.header

    implicitHeight: 40
    height: 40
    color: Theme.opacity15(Theme.secondary)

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
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        HeaderButton {
            objectName: "headerPin"
            iconName: "push_pin"
            toolTip: L10n.windowPin
            Accessible.checkable: true
            Accessible.checked: header.windowState.pinned
            // The icon font has one pin: unpinned, it lies tilted and faint.
            rotation: header.windowState.pinned ? 0 : 45
            iconColor: header.windowState.pinned ? Theme.primary
                                                 : Theme.alpha(Theme.onSurfaceVariant, 0.6)
            onClicked: header.windowState.togglePinned()
        }
        HeaderButton {
            objectName: "headerMinimize"
            iconName: "remove"
            toolTip: L10n.windowMinimize
            onClicked: header.windowState.minimize()
        }
        HeaderButton {
            objectName: "headerMaximize"
            iconName: header.windowState.maximized ? "filter_none" : "crop_square"
            toolTip: header.windowState.maximized ? L10n.windowRestore : L10n.windowMaximize
            onClicked: header.windowState.toggleMaximized()
        }
        HeaderButton {
            objectName: "headerClose"
            iconName: "close"
            toolTip: L10n.windowClose
            onClicked: header.windowState.close()
        }
    }
}
