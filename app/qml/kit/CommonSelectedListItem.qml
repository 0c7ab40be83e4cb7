import QtQuick
import Lumeri.Kit

// A selectable card row (radius 18, 16 from the sides, 4 above and below): the check box selects,
// a press on the card opens.
Item {
    id: item

    property bool isSelected: false
    property string title
    signal selected()
    signal opened()

    implicitHeight: card.implicitHeight + 8
    implicitWidth: card.implicitWidth + 32

    CommonCard {
        id: card
        x: 16
        y: 4
        width: parent.width - 32
        type: CommonCard.Filled
        radius: 18
        isSelected: item.isSelected
        Accessible.name: item.title
        onClicked: item.opened()
        Row {
            width: card.width
            height: Math.max(Theme.measure.bodyMediumHeight + 32, 48)
            leftPadding: 16
            rightPadding: 16
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32 - check.width
                text: item.title
                font: Theme.bodyMedium
                color: card.foreground
                elide: Text.ElideRight
            }
            CommonCheckBox {
                id: check
                anchors.verticalCenter: parent.verticalCenter
                width: 24 + 24
                value: item.isSelected
                Accessible.name: item.title
                onChanged: item.selected()
            }
        }
    }
}
