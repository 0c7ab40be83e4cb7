import QtQuick
import QtQuick.Controls.Material

// A tooltip that draws its text as plain text, in place of the attached ToolTip, whose label
// would take a text that looks like markup as rich text: a tooltip often repeats what a
// subscription or a server named.
ToolTip {
    id: control

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        wrapMode: Text.Wrap
        color: control.Material.foreground
    }
}
