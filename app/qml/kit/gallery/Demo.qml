import QtQuick
import Lumeri.Kit

// One element of a gallery page with its label above it.
Column {
    id: demo

    property string label
    default property alias content: box.data
    property real boxWidth: 280
    property real boxHeight: box.childrenRect.height

    spacing: 6

    Text {
        textFormat: Text.PlainText
        text: demo.label
        font: Theme.labelMedium
        color: Theme.onSurfaceVariant
        width: demo.boxWidth
        elide: Text.ElideRight
    }
    Item {
        id: box
        width: demo.boxWidth
        height: demo.boxHeight
    }
}
