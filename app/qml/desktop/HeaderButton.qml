import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// One of the header's window buttons: an icon in a 40 x 40 hit area.
ToolButton {
    id: button

    property string iconName
    property real iconSize: 20
    property color iconColor: Material.foreground

    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    focusPolicy: Qt.NoFocus
    contentItem: DesktopIcon {
        name: button.iconName
        size: button.iconSize
        color: button.iconColor
    }
}
