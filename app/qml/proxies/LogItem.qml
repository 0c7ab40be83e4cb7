import QtQuick
import QtQuick.Layouts
import Lumeri.Kit

// One log line: the payload (selectable) in its level's colour, then the level as a chip that
// adds a keyword and the time.
Item {
    id: row

    required property string level
    required property string payload
    required property string dateTime
    signal keywordTapped(string keyword)

    implicitHeight: column.height + 24

    readonly property color levelColor: level === "debug" ? Theme.onSurfaceVariant
                                      : level === "warning" ? Theme.tertiary
                                      : level === "error" ? Theme.error
                                      : level === "silent" ? Theme.outline
                                      : Theme.onSurface

    Column {
        id: column
        x: 16
        y: 12
        width: row.width - 32
        spacing: 8

        TextEdit {
            textFormat: TextEdit.PlainText
            objectName: "logPayload"
            width: parent.width
            text: row.payload
            font: Theme.bodyLarge
            color: row.levelColor
            wrapMode: Text.WrapAnywhere
            readOnly: true
            selectByMouse: true
            selectionColor: Theme.primaryContainer
            selectedTextColor: Theme.onPrimaryContainer
        }
        RowLayout {
            width: parent.width
            CommonChip {
                text: row.level
                onTriggered: row.keywordTapped(row.level)
            }
            Item { Layout.fillWidth: true }
            Text {
                textFormat: Text.PlainText
                text: row.dateTime
                font: Theme.bodySmall
                color: Theme.opacity80(Theme.onSurface)
            }
        }
    }
}
