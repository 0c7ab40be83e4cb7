import QtQuick
import Lumeri.Desktop

// Every page starts 40 below the window's top edge, under the header; Ctrl+W closes the window
// to the tray while it has the focus.
Item {
    id: container

    default property alias content: page.data
    property alias windowState: header.windowState
    // The close shortcut's sequence and intent.
    property var shortcuts: Desktop.shortcuts

    Item {
        id: page
        anchors.fill: parent
        anchors.topMargin: 40
    }
    WindowHeader {
        id: header
        objectName: "windowHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }
    Shortcut {
        sequence: container.shortcuts.closeWindowSequence
        context: Qt.WindowShortcut
        autoRepeat: true
        onActivated: container.shortcuts.closeWindowIntent()
    }
}
