import QtQuick
import Lumeri.Kit

// A section's header: the title (label-large, weight 600, on-surface-variant at 80 %), an
// optional subtitle, and actions packed to the end (4 apart, 8 after the last). The padding
// (16 left, 24 top, 8 right, 8 bottom) follows the current text scale.
Item {
    id: header

    property string title
    property string subtitle
    property list<Item> actions
    property real leftPadding: Theme.mAp(16)
    property real topPadding: Theme.mAp(24)
    property real rightPadding: Theme.mAp(8)
    property real bottomPadding: Theme.mAp(8)

    implicitWidth: leftPadding + texts.implicitWidth + 36 + actionRow.width + rightPadding
    implicitHeight: topPadding + Math.max(texts.implicitHeight, actionRow.height) + bottomPadding

    Column {
        id: texts
        x: header.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: (header.topPadding - header.bottomPadding) / 2
        width: parent.width - header.leftPadding - header.rightPadding - 36 - actionRow.width
        Text {
            textFormat: Text.PlainText
            objectName: "listHeaderTitle"
            width: parent.width
            text: header.title
            font: Theme.withWeight(Theme.labelLarge, Font.DemiBold)
            color: Theme.opacity80(Theme.onSurfaceVariant)
            elide: Text.ElideRight
        }
        Text {
            textFormat: Text.PlainText
            visible: header.subtitle.length > 0
            width: parent.width
            text: header.subtitle
            font: Theme.bodySmall
            color: Theme.outline
            wrapMode: Text.Wrap
        }
    }
    ActionRow {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: header.rightPadding
        anchors.verticalCenter: texts.verticalCenter
        items: {
            const list = []
            for (let i = 0; i < header.actions.length; ++i)
                list.push(header.actions[i])
            return list
        }
    }
}
