import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumeri.Kit

// A quick-option card: its header, "Options" and a switch; a press elsewhere opens its sheet.
CommonCard {
    id: card

    property string label
    property string iconName
    property bool on
    property Component sheet
    signal switched(bool on)

    infoLabel: label
    infoIcon: iconName
    onClicked: if (sheet) Navigator.showSheet(card, sheet, {}, {})

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 12
        anchors.bottomMargin: 8
        Text {
            Layout.fillWidth: true
            text: L10n.options
            font: Theme.adjustSize(Theme.titleSmall, -2)
            color: Theme.onSurface
            opacity: 0.8
            elide: Text.ElideRight
            ToolTip.visible: truncated && optionsHover.hovered
            ToolTip.text: L10n.options
            HoverHandler { id: optionsHover }
        }
        Switch {
            objectName: "quickSwitch"
            Accessible.name: card.label
            checked: card.on
            onToggled: card.switched(checked)
        }
    }
}
