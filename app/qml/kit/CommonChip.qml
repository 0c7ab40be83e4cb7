import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Lumeri.Kit

// A chip: an action chip that reacts to a press, or (deletable) one with a delete button that
// does. Both show an optional leading icon and the label.
T.AbstractButton {
    id: chip
    // This Qt's buttons offer a screen reader a press that does nothing: a press is a click.
    Accessible.onPressAction: if (chip.enabled) chip.clicked()

    property bool deletable: false
    property string iconName
    property font labelFont: Theme.labelLarge
    signal triggered()

    implicitWidth: row.implicitWidth + leftPadding + rightPadding
    implicitHeight: 32
    leftPadding: iconName.length > 0 ? 8 : 12
    rightPadding: deletable ? 8 : 12
    hoverEnabled: true
    onClicked: if (!deletable) chip.triggered()

    contentItem: Item {
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
            Icon {
                visible: chip.iconName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: chip.iconName
                size: 18
                color: Theme.primary
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 4
                rightPadding: 4
                text: chip.text
                font: chip.labelFont
                color: Theme.onSurfaceVariant
            }
            IconButton {
                visible: chip.deletable
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                iconName: "close"
                toolTip: L10n.delete
                iconSize: 18
                onClicked: chip.triggered()
            }
        }
    }
    background: Rectangle {
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: Theme.outlineVariant
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.onSurfaceVariant
            opacity: chip.deletable ? 0 : chip.down ? 0.1 : chip.hovered ? 0.08 : 0
        }
        Ripple {
            visible: !chip.deletable
            width: parent.width
            height: parent.height
            clipRadius: 8
            pressed: chip.pressed
            anchor: chip
            active: chip.down
            color: Theme.alpha(Theme.onSurfaceVariant, 0.12)
        }
    }
}
