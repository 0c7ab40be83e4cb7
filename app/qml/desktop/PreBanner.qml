import QtQuick
import Lumeri.Desktop
import QtQuick.Controls.Material

// A "PRE" band across the top-right corner while the application has not finished starting.
Item {
    id: banner

    visible: Desktop.preRelease
    clip: true
    width: 80
    height: 80

    Rectangle {
        width: 120
        height: 22
        x: banner.width - 84
        y: 14
        rotation: 45
        color: Material.color(Material.Red, Material.Shade700)
        Text {
            anchors.centerIn: parent
            text: "PRE"
            color: "white"
            font.pixelSize: 12
            font.bold: true
            font.letterSpacing: 1
        }
    }
}
