import QtQuick
import Lumeri.Kit

// A card's header: an optional icon, the label (cut with an ellipsis, the whole text as a tooltip
// when cut) and the actions at the right end, which keep their full width.
Item {
    id: header

    property string label
    property string iconName
    default property alias actions: actionRow.data
    // mAp(16) on every side, less mAp(8) above and below when there are actions.
    readonly property bool hasActions: actionRow.visibleChildren.length > 0
    property real leftPadding: Theme.mAp(16)
    property real rightPadding: Theme.mAp(16)
    property real topPadding: Theme.mAp(16) - (hasActions ? Theme.mAp(8) : 0)
    property real bottomPadding: Theme.mAp(16) - (hasActions ? Theme.mAp(8) : 0)

    implicitWidth: leftPadding + rightPadding + 160
    implicitHeight: topPadding + bottomPadding + Math.max(labelRow.implicitHeight,
                                                          hasActions ? actionBox.height : 0)

    Row {
        id: labelRow
        x: header.leftPadding
        y: header.topPadding
        width: header.width - header.leftPadding - header.rightPadding
               - (header.hasActions ? actionBox.width + 8 : 0)
        height: header.height - header.topPadding - header.bottomPadding
        spacing: 8

        Icon {
            id: icon
            visible: header.iconName.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: header.iconName
            color: Theme.onSurfaceVariant
        }
        TooltipText {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, labelRow.width - (icon.visible ? icon.width + 8 : 0))
            text: header.label
            font: Theme.titleSmall
            color: Theme.onSurfaceVariant
            maximumLineCount: 1
        }
    }
    Item {
        id: actionBox
        anchors.right: parent.right
        anchors.rightMargin: header.rightPadding
        y: header.topPadding
        // Never hidden itself: hasActions reads which actions show, and a hidden box would hide
        // them all for good once none showed for a moment.
        width: actionRow.implicitWidth
        height: Theme.measure.titleSmallHeight + Theme.ap(16)
        Row {
            id: actionRow
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
