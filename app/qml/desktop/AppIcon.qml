import QtQuick
import Lumeri.Desktop
import QtQuick.Controls.Material

// The brand's logo on a rounded tile.
Rectangle {
    implicitWidth: 46
    implicitHeight: 46
    radius: 12
    color: Qt.rgba(Material.accent.r, Material.accent.g, Material.accent.b, 0.12)

    Image {
        anchors.centerIn: parent
        width: 34
        height: 34
        sourceSize: Qt.size(68, 68)
        source: Desktop.logo
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
