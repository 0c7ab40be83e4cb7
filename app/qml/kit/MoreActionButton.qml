import QtQuick
import Lumeri.Kit

// A full-width row that opens a further editor: the label and a thin chevron in a plain card.
Item {
    id: root

    property string label
    property string iconName: "arrow_forward_ios"
    signal clicked()

    implicitWidth: card.implicitWidth + 32
    implicitHeight: card.implicitHeight + 8

    CommonCard {
        id: card
        x: 16
        y: 4
        width: root.width - 32
        radius: 18
        padding: 16
        Accessible.name: root.label
        onClicked: root.clicked()

        Row {
            width: card.availableWidth
            spacing: 16
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - trailing.width - parent.spacing
                text: root.label
                font: Theme.bodyLarge
                color: card.foreground
                elide: Text.ElideRight
            }
            Icon {
                id: trailing
                anchors.verticalCenter: parent.verticalCenter
                name: root.iconName
                size: 18
                color: card.foreground
            }
        }
    }
}
