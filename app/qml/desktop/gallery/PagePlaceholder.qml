import QtQuick
import Lumeri.Kit

// Where a page of the client would be.
Rectangle {
    property string text: "Page"

    color: Theme.surfaceContainerLow
    radius: 12
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: parent.text
        font: Theme.titleMedium
        color: Theme.onSurfaceVariant
    }
}
