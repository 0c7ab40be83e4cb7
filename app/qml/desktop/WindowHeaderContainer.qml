import QtQuick
import Lumeri.Desktop

// Every page starts 40 below the window's top edge, under the header; Ctrl+W closes the window
// to the tray while it has the focus.
Item {
    id: container

    default property alias content: page.data

    Item {
        id: page
        anchors.fill: parent
        anchors.topMargin: 40
    }
    WindowHeader {
        objectName: "windowHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }
    Shortcut {
        sequence: Desktop.shortcuts.closeWindowSequence
        context: Qt.WindowShortcut
        autoRepeat: true
        onActivated: Desktop.shortcuts.closeWindowIntent()
    }
}
