pragma ComponentBehavior: Bound

import QtQuick
import Lumeri.Kit

// A connection's or request's fields as label and value rows, the values selectable, then its
// chain as chips.
AdaptiveSheetScaffold {
    id: sheet

    // [{label, value}] in order.
    property var entries: []
    property var chainNames: []

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 16
            y: 8
            width: flick.width - 32

            Repeater {
                model: sheet.entries
                Item {
                    id: entry
                    required property var modelData
                    objectName: "detailEntry"
                    width: column.width
                    height: Math.max(label.height, value.height) + 24
                    Text {
                        id: label
                        textFormat: Text.PlainText
                        y: 12
                        width: Math.min(implicitWidth, parent.width * 0.45)
                        text: entry.modelData.label
                        font: Theme.bodyLarge
                        color: Theme.onSurface
                        wrapMode: Text.Wrap
                    }
                    TextEdit {
                        id: value
                        textFormat: TextEdit.PlainText
                        y: 12
                        anchors.right: parent.right
                        width: parent.width - label.width - 24
                        text: entry.modelData.value
                        font: Theme.bodyMedium
                        color: Theme.onSurfaceVariant
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.WrapAnywhere
                        readOnly: true
                        selectByMouse: true
                        selectionColor: Theme.primaryContainer
                        selectedTextColor: Theme.onPrimaryContainer
                    }
                }
            }
            Item {
                width: column.width
                height: Math.max(chainLabel.height, chips.height) + 24
                Text {
                    id: chainLabel
                    y: 12
                    text: L10n.proxyChains
                    font: Theme.bodyLarge
                    color: Theme.onSurface
                }
                Flow {
                    id: chips
                    y: 12
                    anchors.right: parent.right
                    width: parent.width - chainLabel.width - 24
                    spacing: 8
                    layoutDirection: Qt.RightToLeft
                    Repeater {
                        // Right to left puts the first chain at the end; reversed, it reads in order.
                        model: sheet.chainNames.slice().reverse()
                        CommonChip {
                            required property string modelData
                            text: modelData
                        }
                    }
                }
            }
        }
    }
}
