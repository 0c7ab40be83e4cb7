import QtQuick
import Lumeri.Kit

// An option card holding an icon and a label; pickers mark the current option as selected.
CommonCard {
    id: card
    property string label
    property string iconName
    padding: 12
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: isSelected
    Row {
        spacing: 8
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: card.iconName
            size: 24
            color: card.iconColor
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: card.label
            font: Theme.bodyMedium
            color: card.foreground
        }
    }
}
