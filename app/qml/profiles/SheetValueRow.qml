import QtQuick
import Lumeri.Kit

// A form row that opens a choice: its value on one line (the hint colour while there is none),
// an optional marker before it, and a forward arrow.
DecorationListItem {
    id: row

    property string value
    property string placeholder
    property color valueColor: Theme.onSurfaceVariant
    property Item marker: null
    property bool arrow: true

    pressable: true
    trailing: Row {
        spacing: 4
        height: Theme.measure.bodyLargeHeight + 24
        Row {
            anchors.verticalCenter: parent.verticalCenter
            children: row.marker ? [row.marker] : []
        }
        TooltipText {
            textFormat: Text.PlainText
            objectName: row.objectName + "Value"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, row.width * 0.5)
            text: row.value.length > 0 ? row.value : row.placeholder
            font: Theme.bodyLarge
            color: row.value.length > 0 ? row.valueColor : Theme.alpha(Theme.onSurface, 0.38)
            maximumLineCount: 1
        }
        Icon {
            visible: row.arrow
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow_forward_ios"
            size: 16
            color: row.valueColor === Theme.error ? Theme.error : Theme.alpha(Theme.onSurface, 0.6)
        }
    }
}
