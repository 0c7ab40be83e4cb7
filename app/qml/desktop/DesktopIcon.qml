import QtQuick
import QtQuick.Controls.Material

// A Material icon by its ligature name.
Text {
    property string name
    property real size: 20

    text: name
    font.family: "Material Icons"
    font.pixelSize: Math.round(size)
    color: Material.foreground
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
