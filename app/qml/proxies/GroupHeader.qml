import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumeri.Kit
import Lumeri.Proxies

// A group's header in the list layout: its name, its type and the proxy in use; while unfolded a
// locate and a delay-test button; last the fold button. A tap anywhere folds or unfolds.
CommonCard {
    id: header

    property string groupName
    property string groupIcon
    // ProxiesIconStyle: 0 none, 1 standard (the icon on a tinted square), 2 the icon alone.
    property int iconStyle: 1
    property string groupType
    property string selectedName
    property bool unfolded: false
    property bool testing: false
    signal foldRequested()
    signal locateRequested()
    signal testRequested()

    type: CommonCard.Filled
    radius: Theme.ap(18)
    onClicked: header.foldRequested()

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 0

        // The group's icon, 16 before the text: on a square as high as the row in the standard
        // style, alone in the icon style, nothing in none.
        Item {
            id: iconSlot
            objectName: "groupIconSlot"
            visible: header.iconStyle !== 0
            Layout.fillHeight: true
            Layout.preferredWidth: !visible ? 0
                                   : (header.iconStyle === 1 ? height : height - Theme.ap(8)) + 16
            Rectangle {
                objectName: "groupIconSquare"
                visible: header.iconStyle === 1
                width: iconSlot.height
                height: iconSlot.height
                radius: 12
                color: Theme.secondaryContainer
                CommonTargetIcon {
                    anchors.centerIn: parent
                    width: parent.height - Theme.ap(12)
                    height: width
                    icon: header.groupIcon
                }
            }
            CommonTargetIcon {
                objectName: "groupIconPlain"
                visible: header.iconStyle === 2
                anchors.verticalCenter: parent.verticalCenter
                width: iconSlot.height - Theme.ap(8)
                height: width
                icon: header.groupIcon
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            EmojiText {
                Layout.fillWidth: true
                text: header.groupName
                font: Theme.titleMedium
                color: header.foreground
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: header.groupType + (header.selectedName.trim().length > 0
                                          ? " · " + header.selectedName : "")
                font: Theme.labelMedium
                color: Theme.toLight(header.foreground)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        IconButton {
            visible: header.unfolded
            iconName: "my_location"
            toolTip: L10n.locateNode
            iconSize: 19
            onClicked: header.locateRequested()
        }
        IconButton {
            visible: header.unfolded
            enabled: !header.testing
            iconName: "network_ping"
            toolTip: L10n.delayTest
            iconSize: 20
            onClicked: header.testRequested()
        }
        Item { Layout.preferredWidth: 6 }
        IconButton {
            variant: IconButton.Tonal
            iconSize: 24
            iconName: header.unfolded ? "expand_less" : "expand_more"
            toolTip: header.unfolded ? L10n.fold : L10n.unfold
            onClicked: header.foldRequested()
        }
    }
}
