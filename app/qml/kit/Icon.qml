import QtQuick
import QtQuick.Controls.Material
import Lumeri.Kit

// A glyph of the Material icon font by name; an unknown name shows the fallback glyph and logs a
// warning, so a misspelt name fails the tests.
Text {
    id: root
    textFormat: Text.PlainText

    property string name
    property real size: 24
    readonly property bool known: Icons.has(name)

    width: size
    height: size
    text: known ? Icons.glyph(name) : Icons.fallback
    color: KitStyle.iconColor.valid ? KitStyle.iconColor : Material.foreground
    font.family: Theme.iconFamily
    font.pixelSize: Math.max(1, Math.round(size))
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true

    property bool completed: false
    // Asks the table itself: `known` may not have followed a new name yet when this runs.
    function checkName() {
        if (name.length > 0 && !Icons.has(name))
            console.warn("Icon: no glyph named " + name)
    }
    onNameChanged: if (completed) checkName()
    Component.onCompleted: {
        completed = true
        checkName()
    }
}
