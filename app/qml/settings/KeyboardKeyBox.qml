import QtQuick
import Lumeri.Kit

// One key of a combination: its label on a small filled card.
Rectangle {
    id: box
    property string label
    implicitWidth: Math.max(40, text.implicitWidth + 24)
    implicitHeight: 40
    radius: 8
    color: Theme.secondaryContainer
    Text {
        id: text
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: box.label
        font.pixelSize: 16
        font.weight: Font.Medium
        color: Theme.onSecondaryContainer
    }
}
